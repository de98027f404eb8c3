/*
 * Rebuilds an ad hub's callback lists from another hub's. Each ResetCallbacks first replaces all
 * four lists through InjectCallBacks, then subscribes the callbacks it was given, then sets the
 * placement. That order matters: the replacement would discard anything subscribed earlier, and it
 * makes the global hub's subscribers run before the requester's own. The templates at the top keep
 * the three hubs' handling of empty callbacks, null hubs and the "None" placement alike.
 */
#include "services/ads/AdEvents.h"

namespace TessalySDKSlim {

namespace {

// Appends `from` to `to`, or replaces `to` by it; no `from` counts as an empty list. `from` may be `to` itself.
template <class List>
void Inject(List& to, const List* from, bool append) {
    // The copy comes first because `from` may point at `to`: clearing would empty the source, and
    // Append would insert a vector's own range into itself. With `to` = [a] passed as both,
    // appending gives [a, a] and replacing gives [a].
    const List source = from ? *from : List{};
    if (!append) to = List{};
    to.Append(source);
}

template <class List, class Callback>
void AddIfGiven(List& list, Callback callback) {
    // An empty std::function would throw std::bad_function_call when the list is raised, so it is
    // not stored. The token is dropped, so the callback stays until its list is replaced.
    if (callback) list.Subscribe(std::move(callback));
}

template <class Hub>
void SetPlacementUnlessNone(Hub& hub, std::string_view placementId) {
    if (placementId != k_NoPlacement) hub.PlacementId = placementId;
}

template <class Hub, class Member>
const Member* ListOf(const Hub* hub, Member Hub::*list) {
    // Forming a member's address through a null hub would be undefined, so null is passed on for
    // Inject to read as an empty list.
    return hub ? &(hub->*list) : nullptr;
}

}  // namespace

std::string IAdNetworkError::ToString() const { return std::to_string(code) + " : " + description; }

void BannerEvents::InjectCallBacks(const BannerEvents* other, bool i_Append) {
    Inject(DestroyedEvent, ListOf(other, &BannerEvents::DestroyedEvent), i_Append);
    Inject(ShownEvent, ListOf(other, &BannerEvents::ShownEvent), i_Append);
    Inject(HiddenEvent, ListOf(other, &BannerEvents::HiddenEvent), i_Append);
    Inject(FailedEvent, ListOf(other, &BannerEvents::FailedEvent), i_Append);
}

void BannerEvents::ResetCallbacks(const BannerEvents* global, BannerShown shown, BannerHidden hidden,
                                  BannerFailed failed, BannerDestroyed destroyed, std::string_view i_PlacementId) {
    // A null `global` leaves all four lists empty here; passing this hub itself keeps its current
    // subscribers.
    InjectCallBacks(global, false);
    AddIfGiven(ShownEvent, std::move(shown));
    AddIfGiven(HiddenEvent, std::move(hidden));
    AddIfGiven(FailedEvent, std::move(failed));
    AddIfGiven(DestroyedEvent, std::move(destroyed));
    SetPlacementUnlessNone(*this, i_PlacementId);
}

void InterstitialEvents::InjectCallBacks(const InterstitialEvents* other, bool i_Append) {
    Inject(OpenEvent, ListOf(other, &InterstitialEvents::OpenEvent), i_Append);
    Inject(CloseEvent, ListOf(other, &InterstitialEvents::CloseEvent), i_Append);
    Inject(ShownEvent, ListOf(other, &InterstitialEvents::ShownEvent), i_Append);
    Inject(ShownFailEvent, ListOf(other, &InterstitialEvents::ShownFailEvent), i_Append);
}

void InterstitialEvents::ResetCallbacks(const InterstitialEvents* global, InterstitialShown shown,
                                        InterstitialOpen open, InterstitialClose close,
                                        InterstitialShownFail shownFail, std::string_view i_PlacementId) {
    InjectCallBacks(global, false);
    AddIfGiven(ShownEvent, std::move(shown));
    AddIfGiven(OpenEvent, std::move(open));
    AddIfGiven(CloseEvent, std::move(close));
    AddIfGiven(ShownFailEvent, std::move(shownFail));
    SetPlacementUnlessNone(*this, i_PlacementId);
}

void RewardVideoEvents::InjectCallBacks(const RewardVideoEvents* other, bool i_Append) {
    Inject(SuccessEvent, ListOf(other, &RewardVideoEvents::SuccessEvent), i_Append);
    Inject(OpenEvent, ListOf(other, &RewardVideoEvents::OpenEvent), i_Append);
    Inject(CloseEvent, ListOf(other, &RewardVideoEvents::CloseEvent), i_Append);
    Inject(FailEvent, ListOf(other, &RewardVideoEvents::FailEvent), i_Append);
}

void RewardVideoEvents::ResetCallbacks(const RewardVideoEvents* global, RewardVideoSuccess success,
                                       RewardVideoOpen open, RewardVideoClose close, RewardVideoFail fail,
                                       std::string_view i_PlacementId) {
    InjectCallBacks(global, false);
    AddIfGiven(SuccessEvent, std::move(success));
    AddIfGiven(OpenEvent, std::move(open));
    AddIfGiven(CloseEvent, std::move(close));
    AddIfGiven(FailEvent, std::move(fail));
    SetPlacementUnlessNone(*this, i_PlacementId);
}

}  // namespace TessalySDKSlim
