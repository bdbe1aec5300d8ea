/*
 * Presses the buttons of a prop and follows what they switch: the book page with its delayed
 * hand-over to the next destination, the pictures of level 2, and the sliding upper part of the
 * grave. PropScene wires the prop on top of ObjectiveWorld and runs one frame, so the components
 * have started before a test calls them. The same OkPressed either hands over or ends the level,
 * depending on canComplete. Timed parts are checked by counting frames of 1/32 second.
 */
#include "game/gameplay/UserButtonInteraction.h"

#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/UIImage.h"
#include "game/gameplay/DestinationReached.h"
#include "kits/minimap/MinimapMarker.h"
#include "kits/tween/TweenRotation.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

// A prop on a destination under a level root, beside the destination's point (with its interact
// button) and marker; the story panel (closed) whose first child turns the page; the page image;
// the next destination (inactive, with a first child); and the grave's upper part.
struct PropScene : test::ObjectiveWorld {
    explicit PropScene(int level = 6) : ObjectiveWorld(level) {
        levelRoot = &world.Create("Level");
        prop = &world.Create("Prop", levelRoot);
        prop->tag = "destination";
        marker = &world.Add<MinimapMarker>(*prop);
        point = &world.Add<DestinationReached>(*prop);
        point->Gm = gm;
        interactButton = &world.Create("InteractButton");
        point->btnInteract = interactButton;

        scrollView = Inactive("StoryPanel");
        pageTurn = &world.Add<TweenRotation>(world.Create("Page", scrollView));
        pageTurn->to = Vector3(0, 0, 180);
        imageObject = &world.Create("PageImage");
        image = &world.Add<UIImage>(*imageObject);
        nextDest = Inactive("NextDestination");
        firstPicture = &world.Create("Picture1", nextDest);
        upperPart = &world.Create("GraveUpperPart");
        // All three coordinates differ from zero, so a slide that moves only x can be told from
        // one that resets y or z.
        upperPart->transform().SetLocalPosition({3, 1.5f, -2});

        use = &world.Add<UserButtonInteraction>(*prop);
        use->imageObject = imageObject;
        use->GM = gm;
        use->nextDest = nextDest;
        use->graveUpperPart = upperPart;
        use->map = map;
        use->scrollView = scrollView;
        use->imgToShow = page;
        world.Step();
    }

    // What the prop's flows switch: map, story panel, next destination, upper part, prop.
    std::vector<bool> Shown() const {
        // Returned as one list so that a test can compare the whole state before and after a press
        // at once.
        return {map->activeSelf(), scrollView->activeSelf(), nextDest->activeSelf(), upperPart->activeSelf(),
                prop->activeSelf()};
    }

    SceneObject* levelRoot = nullptr;
    SceneObject* prop = nullptr;
    MinimapMarker* marker = nullptr;
    DestinationReached* point = nullptr;
    SceneObject* interactButton = nullptr;
    SceneObject* scrollView = nullptr;
    TweenRotation* pageTurn = nullptr;
    SceneObject* imageObject = nullptr;
    UIImage* image = nullptr;
    SceneObject* nextDest = nullptr;
    SceneObject* firstPicture = nullptr;
    SceneObject* upperPart = nullptr;
    UserButtonInteraction* use = nullptr;
    // Its initializer runs before the constructor's body, so the sprite already exists when it is
    // given to the component as the page to show.
    std::shared_ptr<Sprite> page = std::make_shared<Sprite>();
};

TEST(UserButtonInteractionTest, APropSwitchedOffOrInAnInactiveObjectIgnoresItsButtons) {
    enum class Off { Prop, Parent };
    enum class Button { Book, Ok, Dig };
    for (Off off : {Off::Prop, Off::Parent}) {
        for (Button button : {Button::Book, Button::Ok, Button::Dig}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(off)) + " / " +
                         std::to_string(static_cast<int>(button)));
            PropScene s;
            // With the panel open and canComplete set, a press that got through would close the
            // panel or count a completion, so an ignored press can be told from one with no
            // effect.
            s.scrollView->SetActive(true);
            s.use->canComplete = true;
            (off == Off::Prop ? s.prop : s.levelRoot)->SetActive(false);
            // Taken after the switch-off, because that change itself alters the list when the prop
            // is the object switched off.
            const std::vector<bool> before = s.Shown();
            switch (button) {
                case Button::Book:
                    s.use->ShowBookStory();
                    break;
                case Button::Ok:
                    s.use->OkPressed();
                    break;
                case Button::Dig:
                    s.use->DigGrave();
                    break;
            }
            // Waits past the one-second hand-over, so that a delayed effect would show up too.
            s.world.Advance(2);
            EXPECT_EQ(s.Shown(), before);
            EXPECT_EQ(s.image->sprite, nullptr);
            EXPECT_FLOAT_EQ(s.upperPart->transform().localPosition().x, 3);
            EXPECT_EQ(s.Completions(), 0);
        }
    }
}

TEST(UserButtonInteractionTest, TheBookShowsItsPageAndOkHandsOverASecondLater) {
    PropScene s;
    s.use->ShowBookStory();
    EXPECT_FALSE(s.map->activeSelf());
    EXPECT_TRUE(s.scrollView->activeSelf());
    EXPECT_EQ(s.image->sprite, s.page);

    // The hand-over destroys the prop. The Ref then reads as empty, while the scene's plain
    // pointers to the prop and its components must no longer be used.
    Ref<SceneObject> prop(s.prop);
    s.use->OkPressed();
    EXPECT_FALSE(s.scrollView->activeSelf());
    EXPECT_TRUE(s.map->activeSelf()) << "the map is back at once";
    EXPECT_FALSE(s.marker->isShown()) << "the marker leaves the map at once";
    EXPECT_FALSE(s.nextDest->activeSelf());

    // One second is 32 frames.
    s.world.Step(31);
    // After 31 frames nothing has been handed over; the 32nd completes the second, opens the next
    // destination and hides the interact button.
    EXPECT_FALSE(s.nextDest->activeSelf());
    EXPECT_TRUE(s.interactButton->activeSelf());
    s.world.Step();
    EXPECT_TRUE(s.nextDest->activeSelf());
    EXPECT_FALSE(s.interactButton->activeSelf());
    EXPECT_FALSE(prop) << "the prop is used up";
    EXPECT_EQ(s.Completions(), 0);
}

TEST(UserButtonInteractionTest, OkOfACompletingPropEndsTheLevelAndLeavesThePropAndMapAsTheyAre) {
    PropScene s;
    s.use->canComplete = true;
    s.use->ShowBookStory();
    s.use->OkPressed();
    EXPECT_FALSE(s.scrollView->activeSelf());
    EXPECT_TRUE(s.levelManager->levelcomplete);

    // Two seconds would be enough for the hand-over to happen. It must not: the map stays hidden
    // as the book left it, the prop survives and the next destination stays closed, with one
    // completion counted.
    s.world.Advance(2);
    EXPECT_EQ(s.Completions(), 1);
    EXPECT_FALSE(s.map->activeSelf());
    EXPECT_TRUE(s.prop->activeSelf());
    EXPECT_NE(s.prop->GetComponent<MinimapMarker>(), nullptr);
    EXPECT_FALSE(s.nextDest->activeSelf());
}

TEST(UserButtonInteractionTest, ThePicturesOpenInLevelTwoOnly) {
    for (int level : {1, 2, 3, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        PropScene s(level);
        s.use->ShowPicImage();
        // Outside level 2 the press must change nothing, so each object is compared with its state
        // before the press as well as after an opening.
        const bool opens = level == 2;
        EXPECT_EQ(s.map->activeSelf(), !opens);
        EXPECT_EQ(s.player->activeSelf(), !opens);
        EXPECT_EQ(s.imageObject->activeSelf(), !opens);
        EXPECT_EQ(s.scrollView->activeSelf(), opens);
        EXPECT_EQ(s.nextDest->activeSelf(), opens);
    }
}

TEST(UserButtonInteractionTest, LeafingThroughThePicturesAndOkCompletesLevelTwo) {
    PropScene s(2);
    s.use->PicScene = true;
    s.use->canComplete = true;
    // Hidden first, so that NextImageBtnPressed has to be what shows it. In this scene the object
    // holds the next picture and not a part of a grave.
    s.upperPart->SetActive(false);
    s.use->ShowPicImage();

    s.use->NextImageBtnPressed();
    EXPECT_TRUE(s.pageTurn->isPlaying());
    EXPECT_FALSE(s.firstPicture->activeSelf());
    EXPECT_TRUE(s.upperPart->activeSelf());
    s.world.Advance(1.5);
    EXPECT_FLOAT_EQ(s.pageTurn->factor(), 1) << "the page has turned";

    s.use->OkPressed();
    // PicScene changes what OkPressed closes: this object goes and the panel stays open, while for
    // the book the panel itself closes.
    EXPECT_FALSE(s.upperPart->activeSelf());
    EXPECT_TRUE(s.scrollView->activeSelf()) << "the pictures close, the panel under them stays";
    EXPECT_TRUE(s.levelManager->levelcomplete);
    EXPECT_FALSE(s.player->activeSelf()) << "nothing here brings the player back";
}

TEST(UserButtonInteractionTest, DiggingSlidesTheUpperPartToTwoHundredAndTwenty) {
    PropScene s(8);
    s.use->DigGrave();
    EXPECT_TRUE(s.nextDest->activeSelf());
    EXPECT_FLOAT_EQ(s.upperPart->transform().localPosition().x, 3) << "it moves after the first wait";

    // Each 0.02 s wait ends in the next frame of 1/32 s: one unit a frame.
    std::vector<float> xs;
    // The first wait jumps x from 3 to 40 and each later frame adds 1, so xs[i] is 40 + i until
    // xs[180] reaches 220. The 19 frames left over show that it stops there.
    for (int frame = 0; frame < 200; ++frame) {
        s.world.Step();
        xs.push_back(s.upperPart->transform().localPosition().x);
    }
    EXPECT_FLOAT_EQ(xs[0], 40);
    EXPECT_FLOAT_EQ(xs[1], 41);
    EXPECT_FLOAT_EQ(xs[179], 219);
    EXPECT_FLOAT_EQ(xs[180], 220);
    EXPECT_FLOAT_EQ(xs.back(), 220) << "and stays there";
    const Vector3 end = s.upperPart->transform().localPosition();
    EXPECT_FLOAT_EQ(end.y, 1.5f);
    EXPECT_FLOAT_EQ(end.z, -2);

    // Digging again starts a new slide from the beginning.
    s.use->DigGrave();
    s.world.Step();
    EXPECT_FLOAT_EQ(s.upperPart->transform().localPosition().x, 40);
    // A full slide takes 181 frames, about 5.7 seconds, so 8 seconds cover the second one
    // entirely.
    s.world.Advance(8);
    EXPECT_FLOAT_EQ(s.upperPart->transform().localPosition().x, 220);
}

}  // namespace
}  // namespace hh
