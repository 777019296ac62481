// The movie model: defaults, ids, object order, tracks and the errors of its accessors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kmtutils/tick_count.h"
#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/instances.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_master.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/styles.h"
#include "libswfdom/timeline.h"
#include "libswfdom/unique_value.h"

namespace {

using namespace libswfdom;

// Drives the movie model through its public calls and checks the ids, order and errors that come
// back. A movie hands out three collections: objects, styles and layers. Layers hold tracks,
// tracks hold commands by frame number, and showing an object on a track also adds an instance to
// its layer. Movies made with Create(false) get plain counted ids, while Create(true) adds
// run-dependent suffixes that have to be pinned first. Many expected ids depend on creation order,
// so inserting a create call can shift the numbers checked after it.
TEST(SwfMovieModel, NewMovieHasTheStageDefaults)
{
  const auto movie = CMovieObject::Create(false);
  EXPECT_EQ(movie->GetWidth(), 550.0f);
  EXPECT_EQ(movie->GetHeight(), 400.0f);
  EXPECT_EQ(movie->GetFrameRate(), 10.0f);
  EXPECT_EQ(movie->GetSwfVersion(), 0);
  EXPECT_TRUE(movie->IsCompressed());
  EXPECT_TRUE(movie->GetSaveObjectsFirst());
  EXPECT_FALSE(movie->GetUseNetwork());
  EXPECT_EQ(movie->GetBackgroundColor(), 0xFFFFFF);
  EXPECT_EQ(movie->GetObjects()->GetCount(), 0u);
  EXPECT_EQ(movie->GetLayers()->GetCount(), 0u);
  EXPECT_EQ(movie->GetStyles()->GetCount(), 0u);
  EXPECT_EQ(movie->GetComponentCount(), 0u);
  EXPECT_EQ(movie->GetAs3ExportCount(), 0u);
}

TEST(SwfMovieModel, IdsCountPerPrefix)
{
  const auto movie = CMovieObject::Create(false);
  const auto objects = movie->GetObjects();
  // The image is made between two sprites on purpose: it takes img0 and leaves the sprite counter
  // alone, so the second sprite is spr1, not spr2.
  const auto first = objects->CreateSprite();
  const auto image = objects->CreateImage(0, 0, 10, 10, L"a.png");
  const auto second = objects->CreateSprite();
  EXPECT_EQ(first->GetId(), L"spr0");
  EXPECT_EQ(image->GetId(), L"img0");
  EXPECT_EQ(second->GetId(), L"spr1");

  const auto track = movie->GetLayers()->AddLayer()->AddFrame();
  // The placed object is named by its id string, and the placement gets an id of its own from the
  // "show" counter.
  EXPECT_EQ(track->ShowObject(0, L"spr0", kIdentityMatrix)->GetInstanceId(), L"show0");
  EXPECT_EQ(objects->CreateSound(L"a.mp3")->GetId(), L"snd0");
  EXPECT_EQ(objects->CreateFont()->GetId(), L"fnt0");
  EXPECT_EQ(objects->CreateRectangle(0, 0, 1, 1)->GetId(), L"rect0");
  // Fill and line styles draw from one shared counter, hence style0 followed by style1.
  EXPECT_EQ(movie->GetStyles()->AddSolidFillStyle(0, 255)->GetId(), L"style0");
  EXPECT_EQ(movie->GetStyles()->AddLineStyle(0, 255, 1)->GetId(), L"style1");
  EXPECT_EQ(movie->GetMovieMaster()->NextOvalId(), L"oval0");
  EXPECT_EQ(movie->GetMovieMaster()->GetMainClassName(), L"MainMovie");
  EXPECT_EQ(movie->GetResourcesPackage(), L"torvane.resources");
}

TEST(SwfMovieModel, UniqueIdsCarryTheTickCountAndAPinnableValue)
{
  // Both sources are pinned before the movie exists, so the expected suffixes hold whenever the
  // model reads them.
  kmtutils::ScopedTickSource tick([] { return 84210u; });
  ScopedUniqueValues values(0x2a);
  const auto movie = CMovieObject::Create(true);
  EXPECT_EQ(movie->GetObjects()->CreateSprite()->GetId(), L"spr0_84210");
  EXPECT_EQ(movie->GetMovieMaster()->NextShowId(), L"show0_84210");
  EXPECT_EQ(movie->GetMovieMaster()->GetMainClassName(), L"MainMovie_84210");
  // The package suffix is the unique value in lower-case hex, whereas the ids above carry the tick
  // count in decimal. The next movie gets 2b, so the sprite, show id and class name made in
  // between used up no unique value.
  EXPECT_EQ(movie->GetResourcesPackage(), L"torvane.resources_2a");
  // A second movie of the same run gets another package.
  EXPECT_EQ(CMovieObject::Create(true)->GetResourcesPackage(), L"torvane.resources_2b");
}

TEST(SwfMovieModel, ImagesAndFontsGoToTheFront)
{
  const auto movie = CMovieObject::Create(false);
  const auto objects = movie->GetObjects();
  // Images and fonts are put in front of everything present and sprites are appended: [s1], [i1
  // s1], [f1 i1 s1], [i2 f1 i1 s1], [i2 f1 i1 s1 s2]. Images and fonts therefore end up in reverse
  // order of creation, sprites in order.
  const auto s1 = objects->CreateSprite();
  const auto i1 = objects->CreateImage(0, 0, 1, 1, L"1.png");
  const auto f1 = objects->CreateFont();
  const auto i2 = objects->CreateImage(0, 0, 1, 1, L"2.png");
  const auto s2 = objects->CreateSprite();
  const std::vector<boost::shared_ptr<CGraphicObject>> expected = {i2, f1, i1, s1, s2};
  // Fatal on a mismatch, because the loop below indexes by the expected size.
  ASSERT_EQ(objects->GetCount(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(objects->GetObject(i), expected[i]) << i;
}

TEST(SwfMovieModel, TrackSpansItsCommandFrames)
{
  const auto movie = CMovieObject::Create(false);
  const auto track = movie->GetLayers()->AddLayer()->AddFrame();
  EXPECT_FALSE(track->HasCommands());
  // An empty track reports 0 for both ends, just as one with commands only at frame 0 would;
  // HasCommands tells the two apart.
  EXPECT_EQ(track->GetFirstFrame(), 0);
  EXPECT_EQ(track->GetLastFrame(), 0);
  EXPECT_FALSE(track->HasCommandsAt(0));

  // Added out of order, so that the ends and the sorted frame list can't come from insertion
  // order.
  for (int frame : {5, 2, 9}) track->AddCommand(frame, CHideCommand::Create(L"show0"));
  EXPECT_TRUE(track->HasCommands());
  EXPECT_EQ(track->GetFirstFrame(), 2);
  EXPECT_EQ(track->GetLastFrame(), 9);
  EXPECT_TRUE(track->HasCommandsAt(2));
  // Frame 3 lies inside the span 2 to 9 but holds no command: the span says nothing about single
  // frames.
  EXPECT_FALSE(track->HasCommandsAt(3));
  EXPECT_FALSE(track->HasCommandsAt(10));
  EXPECT_EQ(track->GetCommandFrames(), (std::vector<int>{2, 5, 9}));
}

TEST(SwfMovieModel, LongestTrackKeepsTheEarlierOnATie)
{
  const auto movie = CMovieObject::Create(false);
  const auto layers = movie->GetLayers();
  const auto first = layers->AddLayer();
  const auto a = first->AddFrame();
  const auto b = first->AddFrame();
  a->AddActions(4);
  b->AddActions(4);
  // Both tracks end at frame 4, and the one added first wins. The same rule decides between layers
  // below.
  EXPECT_EQ(first->GetLongestTimeLine(), a);
  const auto second = layers->AddLayer();
  const auto c = second->AddFrame();
  c->AddActions(4);
  EXPECT_EQ(layers->GetLongestTimeLine(), a);
  // The track now has actions at 4 and 7, and its last frame 7 beats 4.
  c->AddActions(7);
  EXPECT_EQ(layers->GetLongestTimeLine(), c);
  // A layer without tracks answers null and creates nothing, unlike the movie's layer collection
  // when it is empty.
  EXPECT_FALSE(layers->AddLayer()->GetLongestTimeLine());
  // The two layers above plus the temporary one; the lookups added none.
  EXPECT_EQ(layers->GetCount(), 3u);
}

TEST(SwfMovieModel, LongestTrackOfABareMovieIsANewOne)
{
  const auto movie = CMovieObject::Create(false);
  // This getter changes the model: with no layers yet, it adds a layer holding one track and
  // returns that track, so callers get a usable result.
  const auto track = movie->GetLayers()->GetLongestTimeLine();
  ASSERT_TRUE(track);
  ASSERT_EQ(movie->GetLayers()->GetCount(), 1u);
  const auto layer = movie->GetLayers()->GetLayer(0);
  ASSERT_EQ(layer->GetFrameCount(), 1u);
  EXPECT_EQ(layer->GetFrame(0), track);
}

TEST(SwfMovieModel, LayerAnswersForAllItsTracks)
{
  const auto movie = CMovieObject::Create(false);
  const auto layer = movie->GetLayers()->AddLayer();
  EXPECT_FALSE(layer->HasCommands());
  const auto a = layer->AddFrame();
  const auto b = layer->AddFrame();
  a->AddActions(1);
  b->AddActions(3);
  // The first track has a command at frame 1 only, so its label at frame 3 must not win, although
  // it comes before the track that does have a command there.
  a->SetFrameLabel(3, L"not placed here");
  b->SetFrameLabel(3, L"intro");
  EXPECT_TRUE(layer->HasCommands());
  EXPECT_TRUE(layer->HasCommandsAt(1));
  EXPECT_TRUE(layer->HasCommandsAt(3));
  EXPECT_FALSE(layer->HasCommandsAt(2));
  EXPECT_EQ(layer->GetFrameLabel(3), L"intro");
  // The track with a command at frame 1 has no label there, which gives an empty string, not an
  // error.
  EXPECT_EQ(layer->GetFrameLabel(1), L"");
}

TEST(SwfMovieModel, PlacementsFollowTheirShowCommand)
{
  const auto movie = CMovieObject::Create(false);
  const auto layer = movie->GetLayers()->AddLayer();
  // Six different values, so a swapped pair would fail the comparison.
  const TransformMatrix matrix = {2, 0.5f, 0.25f, 3, 10, 20};
  const auto show = layer->AddFrame()->ShowObject(4, L"spr0", matrix);
  EXPECT_EQ(show->GetMatrix(), matrix);
  // Without a given colour transform the placement is neutral: factors of 1 and offsets of 0.
  const CColorTransform& color = show->GetColorTransform();
  EXPECT_EQ(color.multRed, 1.0f);
  EXPECT_EQ(color.multAlpha, 1.0f);
  EXPECT_EQ(color.addGreen, 0);
  ASSERT_EQ(layer->GetInstances().GetInstanceCount(), 1u);
  const auto instance = layer->GetInstances().GetInstance(0);
  EXPECT_EQ(instance->GetInstanceId(), L"show0");
  // The instance was created earlier, yet it shows the new id: renaming the show command is enough
  // to rename the placement.
  show->SetInstanceId(L"sprPreloader");
  EXPECT_EQ(instance->GetInstanceId(), L"sprPreloader");
  EXPECT_EQ(dynamic_cast<CVisibleInstance&>(*instance).GetFrame(), 4);
}

TEST(SwfMovieModel, SizeChecksLeaveTheModelAsItWas)
{
  const auto movie = CMovieObject::Create(false);
  const auto objects = movie->GetObjects();
  struct Case {
    float width, height;
    const char* text;
    const wchar_t* nextId;  // the failed image used up its number
  };
  // Each pass makes one failing and one good image. The first uses img0 and img1, the second img2
  // and img3. With both sizes negative, the width is the one reported.
  const Case cases[] = {
      {-1, -1, "CBitmapPrimitive::CBitmapPrimitive - negative width is not allowed", L"img1"},
      {5, -0.5f, "CBitmapPrimitive::CBitmapPrimitive - negative height is not allowed", L"img3"},
  };
  for (const auto& c : cases) {
    const std::size_t count = objects->GetCount();
    try {
      objects->CreateImage(0, 0, c.width, c.height, L"bad.png");
      ADD_FAILURE() << c.text;
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(objects->GetCount(), count);
    // Zero is a valid size; only negative values are refused.
    EXPECT_EQ(objects->CreateImage(0, 0, 0, 0, L"empty.png")->GetId(), c.nextId);
  }

  const auto sprite = objects->CreateSprite();
  try {
    sprite->SetWidth(-0.5f);
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "CSpritePrimitive::SetWidth() - negative width is not allowed");
  }
  // The refused value left the width unset, so the check comes before any change to the sprite.
  EXPECT_FALSE(sprite->HasWidth());
  try {
    sprite->SetHeight(-1);
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "CSpritePrimitive::SetHeight() - negative height is not allowed");
  }
  EXPECT_FALSE(sprite->HasHeight());
  // Setting 0 counts as having a width, so HasWidth separates "unset" from "zero".
  sprite->SetWidth(0);
  EXPECT_TRUE(sprite->HasWidth());
  EXPECT_EQ(sprite->GetWidth(), 0.0f);
}

TEST(SwfMovieModel, IndexErrorsCarryTheirTexts)
{
  const auto movie = CMovieObject::Create(false);
  try {
    movie->GetComponent(0);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "CMovieObject::GetComponent - index out of range");
  }
  movie->AddSwcLibrary(CSwcLibraryInfo{L"lib.swc", 1, 2});
  EXPECT_EQ(movie->GetComponent(0).path, L"lib.swc");
  // One library makes one component, so index 1, equal to the count, is already out of range.
  EXPECT_THROW(movie->GetComponent(1), std::out_of_range);

  const auto layer = movie->GetLayers()->AddLayer();
  try {
    layer->GetInstances().GetInstance(0);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "instance index is out of range");
  }

  const auto action = CActionScript3::Create(L"stop();");
  try {
    action->GetImport(0);
    // Unlike the two lookups above, this one throws std::range_error, which derives from
    // runtime_error; a handler for out_of_range or logic_error would not catch it.
    ADD_FAILURE();
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "CActionScript3::GetImport - index out of range");
  }
  action->AddImport(L"flash.display.MovieClip");
  EXPECT_EQ(action->GetImport(0), L"flash.display.MovieClip");
}

TEST(SwfMovieModel, ScriptActionsHaveDistinctIds)
{
  ScopedUniqueValues values(0x1f);
  // Used without a movie: script ids come from the unique values, not from a movie's counters. Two
  // draws from 0x1f give 1f and then 20 in hex.
  CActionsCommand actions;
  const auto text = actions.AddActionScript(L"trace(1);");
  const auto file = actions.AddActionScriptFile(L"main.as");
  EXPECT_EQ(text->GetId(), L"script_1f");
  EXPECT_EQ(file->GetId(), L"script_20");
  // An action has either inline text or a file, and the other getter returns an empty string.
  EXPECT_EQ(text->GetSourceFile(), L"");
  EXPECT_EQ(file->GetSourceText(), L"");
  EXPECT_EQ(actions.GetCount(), 2u);
}

TEST(SwfMovieModel, FreshElementsKeepTheirDefaults)
{
  const auto movie = CMovieObject::Create(false);
  const auto font = movie->GetObjects()->CreateFont();
  EXPECT_FALSE(font->HasStyle());
  EXPECT_TRUE(font->GetChars().empty());
  EXPECT_TRUE(font->GetSubstituteFonts().empty());
  EXPECT_FALSE(font->GetKerning());
  EXPECT_FALSE(font->GetRuntimeImport());
  EXPECT_EQ(movie->GetObjects()->CreateSound(L"a.wav")->GetMp3Bitrate(), 0);
  const auto sprite = movie->GetObjects()->CreateSprite();
  EXPECT_TRUE(sprite->GetLockRoot());
  EXPECT_FALSE(sprite->HasWidth());
  // The sprite's nested object collection points back to the movie that created the sprite.
  EXPECT_EQ(sprite->GetObjects()->GetMovie(), movie.get());
}

}  // namespace
