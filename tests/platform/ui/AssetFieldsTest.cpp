// UI objects described in assets: the fields each type lists are read, enumerations by name, and a
// rectangle read from its fields lays out from them even when a position was given too.
#include "UIFixture.h"
#include "platform/assets/JsonText.h"

using namespace uitest;

// Each element is filled by handing a reader over parsed JSON to its Describe, and mistakes are
// counted in the reader, so a test can look at the fields after a bad value as well as after good
// ones.
TEST_F(UIFixture, FieldsReadFromAnAssetPlaceAndDrawTheElement) {
    RectTransform& rect = Make("coin", {});
    rect.SetLocalPosition({7, 7, 3});  // as a template's "position" would, before the fields are read
    const Json rectFields = Json::parse(R"({"AnchorMin": [0, 1], "AnchorMax": [0, 1], "Pivot": [0, 1],
                                            "AnchoredPosition": [20, -30], "SizeDelta": [120, 60]})");
    Fields reader = Fields::Reader(rectFields, "coin.json", "rect");
    rect.Describe(reader);
    EXPECT_EQ(reader.ErrorCount(), 0);
    // The anchor (0, 1) is the top-left corner of the 800-high canvas. With a top-left pivot the
    // rectangle hangs from (20, 770), so 120 x 60 reaches right to 140 and down to 710.
    const auto [min, max] = ScreenBounds(rect);
    EXPECT_TRUE(Near(min, {20, 800 - 30 - 60})) << "the anchored position read from the asset wins over the earlier position";
    EXPECT_TRUE(Near(max, {140, 770}));
    EXPECT_EQ(rect.LocalPosition().z, 3) << "the position's z stays";

    UIImage& image = rect.GetGameObject().AddComponent<UIImage>();
    // The fill amount of 2 has the right type but lies out of range, so it must be clamped without
    // adding to the error count.
    const Json imageFields = Json::parse(R"({"Sprite": "ring", "Type": "Filled", "FillOrigin": "Left", "FillAmount": 2,
                                             "FillClockwise": false, "Color": "#FF000080", "RaycastTarget": false})");
    Fields imageReader = Fields::Reader(imageFields, "coin.json", "components[0]");
    image.Describe(imageReader);
    EXPECT_EQ(imageReader.ErrorCount(), 0);
    EXPECT_EQ(image.SpriteName, "ring");
    EXPECT_EQ(image.Type, ImageType::Filled) << "enumerations are read by name";
    EXPECT_EQ(image.Origin, FillOrigin::Left);
    EXPECT_EQ(image.FillAmount(), 1) << "a fill amount out of range is clamped";
    EXPECT_FALSE(image.RaycastTarget);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(image.Alpha(), 128 / 255.0f, 1e-6f);

    UIText& label = Make("label", {}).GetGameObject().AddComponent<UIText>();
    // Only WordWrap is of the wrong type, a string where a boolean is read. The fields around it
    // must still arrive, which the checks of Style and Alignment show.
    const Json textFields = Json::parse(R"({"Text": "<size=58>CLAIM", "FontSize": 40, "Style": "Bold",
                                            "Alignment": "UpperRight", "WordWrap": "yes"})");
    Fields textReader = Fields::Reader(textFields, "label.json", "components[0]");
    label.Describe(textReader);
    EXPECT_EQ(textReader.ErrorCount(), 1) << "a value of the wrong type is reported";
    EXPECT_FALSE(label.WordWrap) << "and the field keeps its value";
    EXPECT_EQ(label.Style, FontStyle::Bold);
    EXPECT_EQ(label.Alignment, TextAnchor::UpperRight);
    EXPECT_TRUE(logs.ContainsPrefix("label.json")) << "the error line names the file";
}
