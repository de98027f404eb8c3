#pragma once
// The ad event hubs: through them an ad integration reports what happened to a banner, an interstitial or a
// rewarded video. A hub holds a placement id and four callback lists; every callback receives the placement first.
//
// Before a request, ResetCallbacks takes over the subscribers of a global hub, adds the requester's own callbacks
// and sets the placement. No ad network is integrated in this build, so nothing prepares or raises a hub.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TessalySDKSlim {

/// An ad network's error report.
class IAdNetworkError {
public:
    IAdNetworkError(int errorCode, std::string errorDescription)
        : description(std::move(errorDescription)), code(errorCode) {}

    int getErrorCode() const { return code; }
    int getCode() const { return code; }
    const std::string& getDescription() const { return description; }
    /// "<code> : <description>".
    std::string ToString() const;

    std::string description;
    std::int32_t code;
};

/// Which mediation network the editor settings select (bits of one value); no run-time code reads it.
enum class eMediationNetworks : int { None = 0, ironSource = 4, MAX = 8 };

/// A multicast list of one kind of ad callback, invoked in subscription order. A new list is empty.
template <class... Args>
class AdEventList {
public:
    using Callback = std::function<void(const std::string& i_PlacementId, Args...)>;
    /// Names one subscription; unique in the process, so it still names it after the list was copied into
    /// another hub.
    using Token = std::uint64_t;

    Token Subscribe(Callback callback) {
        const Token token = s_NextToken++;
        m_Entries.push_back({token, std::move(callback)});
        return token;
    }
    void Unsubscribe(Token token) {
        std::erase_if(m_Entries, [token](const Entry& e) { return e.Id == token; });
    }
    /// Adds every subscription of `other` after this list's own.
    void Append(const AdEventList& other) { m_Entries.insert(m_Entries.end(), other.m_Entries.begin(), other.m_Entries.end()); }

    void Raise(const std::string& i_PlacementId, Args... args) const {
        const std::vector<Entry> snapshot = m_Entries;  // callbacks may change the list
        for (const Entry& e : snapshot) e.Call(i_PlacementId, args...);
    }
    bool Empty() const { return m_Entries.empty(); }
    std::size_t Count() const { return m_Entries.size(); }

private:
    struct Entry {
        Token Id;
        Callback Call;
    };
    static inline Token s_NextToken = 1;
    std::vector<Entry> m_Entries;
};

using BannerDestroyed = AdEventList<>::Callback;
using BannerShown = AdEventList<>::Callback;
using BannerHidden = AdEventList<>::Callback;
using BannerFailed = AdEventList<const IAdNetworkError&>::Callback;
using InterstitialOpen = AdEventList<>::Callback;
using InterstitialClose = AdEventList<>::Callback;
using InterstitialShown = AdEventList<>::Callback;
using InterstitialShownFail = AdEventList<const IAdNetworkError&>::Callback;
using RewardVideoSuccess = AdEventList<>::Callback;
using RewardVideoOpen = AdEventList<>::Callback;
using RewardVideoClose = AdEventList<bool>::Callback;
using RewardVideoFail = AdEventList<const IAdNetworkError&>::Callback;

/// The placement id a hub starts with, and the ResetCallbacks argument that keeps the current one.
inline constexpr std::string_view k_NoPlacement = "None";

class BannerEvents {
public:
    std::string PlacementId{k_NoPlacement};
    AdEventList<> DestroyedEvent;
    AdEventList<> ShownEvent;
    AdEventList<> HiddenEvent;
    AdEventList<const IAdNetworkError&> FailedEvent;

    void OnDestroyed() const { DestroyedEvent.Raise(PlacementId); }
    void OnShown() const { ShownEvent.Raise(PlacementId); }
    void OnHidden() const { HiddenEvent.Raise(PlacementId); }
    void OnFailed(const IAdNetworkError& error) const { FailedEvent.Raise(PlacementId, error); }

    /// Appends (or with `i_Append` false, replaces by) `other`'s four lists; the placement is not copied. No
    /// hub counts as one with four empty lists.
    void InjectCallBacks(const BannerEvents* other, bool i_Append = true);
    /// Takes over `global`'s subscribers in place of the current ones, adds the given callbacks and, unless
    /// `i_PlacementId` is "None", sets the placement.
    void ResetCallbacks(const BannerEvents* global, BannerShown shown = {}, BannerHidden hidden = {},
                        BannerFailed failed = {}, BannerDestroyed destroyed = {},
                        std::string_view i_PlacementId = k_NoPlacement);
};

class InterstitialEvents {
public:
    std::string PlacementId{k_NoPlacement};
    AdEventList<> OpenEvent;
    AdEventList<> CloseEvent;
    AdEventList<> ShownEvent;
    AdEventList<const IAdNetworkError&> ShownFailEvent;

    void OnOpened() const { OpenEvent.Raise(PlacementId); }
    void OnClosed() const { CloseEvent.Raise(PlacementId); }
    void OnShownSuccess() const { ShownEvent.Raise(PlacementId); }
    void OnShownFailed(const IAdNetworkError& error) const { ShownFailEvent.Raise(PlacementId, error); }

    void InjectCallBacks(const InterstitialEvents* other, bool i_Append = true);
    void ResetCallbacks(const InterstitialEvents* global, InterstitialShown shown = {}, InterstitialOpen open = {},
                        InterstitialClose close = {}, InterstitialShownFail shownFail = {},
                        std::string_view i_PlacementId = k_NoPlacement);
};

class RewardVideoEvents {
public:
    std::string PlacementId{k_NoPlacement};
    AdEventList<> SuccessEvent;
    AdEventList<> OpenEvent;
    AdEventList<bool> CloseEvent;
    AdEventList<const IAdNetworkError&> FailEvent;

    void OnSuccess() const { SuccessEvent.Raise(PlacementId); }
    void OnOpened() const { OpenEvent.Raise(PlacementId); }
    void OnClosed(bool i_IsRVSuccess) const { CloseEvent.Raise(PlacementId, i_IsRVSuccess); }
    void OnFailed(const IAdNetworkError& error) const { FailEvent.Raise(PlacementId, error); }

    void InjectCallBacks(const RewardVideoEvents* other, bool i_Append = true);
    void ResetCallbacks(const RewardVideoEvents* global, RewardVideoSuccess success = {}, RewardVideoOpen open = {},
                        RewardVideoClose close = {}, RewardVideoFail fail = {},
                        std::string_view i_PlacementId = k_NoPlacement);
};

}  // namespace TessalySDKSlim
