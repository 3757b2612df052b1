// The drum-set panel and the hit-point panel wired to each other and to the real sound engine, as
// the main window wires them: what one panel does, the other and the engine follow.
#include "kiteditor/tests/kiteditor.h"
#include "testing/qstringprinter.h"
#include "testing/testfiles.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <string>

namespace {

using namespace BodyTypes;

// Adds to the shared fixture a builder for one fixed kit and a text dump of its hit points, which
// the tests compare before and after panel actions to prove that the kit stayed the same.
class PanelWiring : public KitEditor
{
protected:
    // Rows: 1 kick (sound 0), 2 snare ramp, 3 snare (hit point 0 with three levels, sounds 1-3;
    // hit point 1 with sound 4), 4 hi-hat stand, 5 hi-hat (sound 5), 6-8 cymbal stand and holders,
    // 9 a splash, which has no hit points.
    void buildKit()
    {
        // Each loadSound answers the dialog of whatever level the hit-point panel shows, so every
        // load goes to the piece, hit point and level selected just before it.
        addChild(*drsetPanel, Kick);
        loadSound(0);
        // Row 0 is selected before each new group, so the next addChild starts from there and not
        // under the piece just added; the snare, added without this, lands after its ramp.
        clickRow(*drsetPanel, 0);
        addChild(*drsetPanel, SnareRamp);
        addChild(*drsetPanel, Snare);
        // With the level the snare starts with, these two additions give hit point 0 its three
        // levels.
        click(hitpointPanel->dynaAddButton);
        click(hitpointPanel->dynaAddButton);
        for (int level = 0; level < 3; ++level) {
            // Level 0, 1 and 2 take snd1, snd2 and snd3, so their engine sounds are 1 to 3 in load
            // order.
            choose(hitpointPanel->dynaCombo, level);
            loadSound(1 + level);
        }
        // Index 1 is the snare's second hit point; it takes snd4 as sound 4.
        choose(hitpointPanel->hitCombo, 1);
        loadSound(4);
        clickRow(*drsetPanel, 0);
        addChild(*drsetPanel, HiHatStand);
        addChild(*drsetPanel, HiHat);
        loadSound(5);
        clickRow(*drsetPanel, 0);
        for (int type : {CrashRampBottom, CrashRampMiddle, CrashRampTop, Splash8})
            addChild(*drsetPanel, type);
    }

    // Everything of the kit's hit points, positions to the last bit.
    std::string kitText() const
    {
        QString text;
        for (const Drum* drum : drsetPanel->drumSet.allDrums)
            for (const auto& h : drum->hitpoints) {
                // Nine significant digits tell every float apart, so two texts differ whenever any
                // coordinate differs in even its last bit.
                text += QString("%1 %2 %3 %4 %5 %6 %7;")
                            .arg(drum->id)
                            .arg(h->name)
                            .arg(double(h->x), 0, 'g', 9)
                            .arg(double(h->y), 0, 'g', 9)
                            .arg(double(h->z), 0, 'g', 9)
                            .arg(h->veloToVol)
                            .arg(h->hitType);
                for (const auto& l : h->levels)
                    text += QString(" %1 %2 %3 %4")
                                .arg(l->file)
                                .arg(l->sndID)
                                .arg(l->minVelo)
                                .arg(l->maxVelo);
            }
        return text.toStdString();
    }
};

TEST_F(PanelWiring, SelectingAPieceShowsItsFirstHitpointAndLevelAndLeavesTheKitAsItIs)
{
    buildKit();
    expectLevelsNameTheirSounds(0);
    // Values that the panel's controls cannot show as they are.
    Hitpoint& side = *drsetPanel->drumSet.allDrums[2]->hitpoints.at(1);
    side.veloToVol = -20;
    side.levels[0]->maxVelo = 0;
    const std::string kit = kitText();

    struct Row
    {
        int row;
        const char* shown; // in the hit-point combo
    };
    // Stands and holders show the "- No drum -" entry and the splash shows "- Empty -"; row 3
    // comes back at the end to check that selecting a piece again shows the same thing.
    for (const Row& r : {Row{3, "Snare middle"}, Row{0, "- No drum -"}, Row{1, "Kick right foot"},
                         Row{2, "- No drum -"}, Row{5, "Hi-hat side"}, Row{4, "- No drum -"},
                         Row{9, "- Empty -"}, Row{3, "Snare middle"}, Row{8, "- No drum -"}}) {
        clickRow(*drsetPanel, r.row);
        const QString shown = r.shown;
        EXPECT_EQ(hitpointPanel->hitCombo->currentText(), shown) << r.row;
        // Only entries naming a real hit point are checked for the first hit point and level.
        if (!shown.startsWith('-')) {
            EXPECT_EQ(hitpointPanel->hitCombo->currentIndex(), 0) << r.row;
            EXPECT_EQ(hitpointPanel->hitNameLineEdit->text(), shown) << r.row;
            EXPECT_EQ(hitpointPanel->dynaCombo->currentText(), "0") << r.row;
        }
        expectHitpointPanelShowsTheSelectedDrum();
        EXPECT_EQ(kitText(), kit) << r.row;
    }
    // The last row visited is a holder, so no sound name is shown.
    EXPECT_EQ(hitpointPanel->soundNameLabel->text(), "");
    clickRow(*drsetPanel, 3);
    EXPECT_EQ(hitpointPanel->soundNameLabel->text(), "snd1.wav");
    choose(hitpointPanel->hitCombo, 1);
    // The spin box shows 0 for the stored -20; the kit text that follows proves that showing the
    // clamped value wrote nothing back.
    EXPECT_EQ(hitpointPanel->hitVeloSpin->value(), 0);
    EXPECT_EQ(hitpointPanel->hitTranslateXSpin->value(), 11);
    EXPECT_EQ(kitText(), kit) << "showing a value the controls cannot hold keeps it";
}

TEST_F(PanelWiring, ALoadedKitLookedAtPieceByPieceSavesAsItWasRead)
{
    buildKit();
    // Placements and priorities that the spin boxes and the slider cannot show as they are.
    DrumSet& kit = drsetPanel->drumSet;
    // Values off the controls' steps: visiting a piece must not round them through its spin boxes
    // or slider.
    kit.translation[0] = 0.155f;
    kit.rotation[1] = -12.5f;
    for (Drum* drum : kit.allDrums) {
        for (int axis = 0; axis < 3; ++axis) {
            drum->translation[axis] += 0.0037f * float(axis + 1);
            drum->rotation[axis] += 0.25f + float(drum->id);
        }
        // Ids below 4 give negative priorities.
        drum->priority = drum->id - 4;
    }
    kit.allDrums[0]->translation[2] = 12.345f;
    const QString read = folder.filePath("kit.set"), saved = folder.filePath("again.set");
    // The three answers serve, in order, the first save, the load of that file and the final save.
    dialogs.fileAnswers = {read, read, saved};
    QTest::mouseClick(drsetPanel->drsetSaveButton, Qt::LeftButton);
    QTest::mouseClick(drsetPanel->drsetLoadButton, Qt::LeftButton);

    // Every piece is shown once, then row 0 again, before the kit is saved a second time.
    for (int row = 1; row < drsetPanel->drumList->count(); ++row)
        clickRow(*drsetPanel, row);
    clickRow(*drsetPanel, 0);
    QTest::mouseClick(drsetPanel->drsetSaveButton, Qt::LeftButton);
    // The two saves must match byte for byte.
    EXPECT_EQ(readAll(saved).toStdString(), readAll(read).toStdString());
}

TEST_F(PanelWiring, RemovalsInEitherPanelRenumberTheSoundsOfTheWholeKit)
{
    buildKit();
    struct Removal
    {
        const char* what;
        int row;
        std::function<void()> act;
        std::size_t sounds; // left in the engine
    };
    HitpointWidget& hitpoints = *hitpointPanel;
    // Counts traced from six sounds: a snare level goes (5), then the snare's first hit point with
    // the two levels left (3), the kick's hit point (2), and last a new snare hit point gets snd6
    // (3) before the whole snare goes (1).
    const Removal removals[] = {
        {"a level", 3,
         [&] {
             choose(hitpoints.dynaCombo, 1);
             click(hitpoints.dynaRemoveButton);
         },
         5},
        {"a hit point with two levels", 3,
         [&] {
             // After the earlier removal, these levels hold sounds 1 and 2, not 1 and 3.
             click(hitpoints.hitRemoveButton); // hit point 0: sounds 1 and 2
         },
         3},
        {"a hit point of the kick", 1, [&] { click(hitpoints.hitRemoveButton); }, 2},
        {"the drum whose second hit point the other panel shows", 3,
         [&] {
             click(hitpoints.hitAddButton);
             loadSound(6);
             choose(hitpoints.hitCombo, 1);
             QTest::mouseClick(drsetPanel->drumRemoveButton, Qt::LeftButton);
         },
         1},
    };
    for (const Removal& r : removals) {
        SCOPED_TRACE(r.what);
        clickRow(*drsetPanel, r.row);
        r.act();
        EXPECT_EQ(engine->kitSounds.size(), r.sounds);
        expectLevelsNameTheirSounds(0);
        expectHitpointPanelShowsTheSelectedDrum();
        // After any removal that leaves a hit point shown, the panel is back on level 0.
        if (hitpointPanel->drumShown && hitpointPanel->currentHit >= 0) {
            EXPECT_EQ(hitpointPanel->currentLevel, 0);
            EXPECT_EQ(hitpointPanel->dynaCombo->currentText(), "0");
        }
    }
    // With the snare gone, the hi-hat moves from index 4 to 3, and its only sound, once 5, is
    // renumbered to 0.
    ASSERT_EQ(drsetPanel->drumSet.allDrums.at(3)->type, HiHat);
    EXPECT_EQ(drsetPanel->drumSet.allDrums[3]->hitpoints.at(0)->levels.at(0)->sndID, 0);
}

TEST_F(PanelWiring, AKitLoadedWhileAHitpointIsShownKeepsTheIdentifiersOutOfIt)
{
    buildKit();
    const QString path = folder.filePath("kit.set");
    dialogs.fileAnswers = {path};
    QTest::mouseClick(drsetPanel->drsetSaveButton, Qt::LeftButton);

    clickRow(*drsetPanel, 3);
    choose(hitpointPanel->hitCombo, 1);
    // The added level has no sound, so its sndID stays -1 until something assigns one.
    click(hitpointPanel->dynaAddButton); // the shown level has no sound
    // The shared pointer keeps the shown hit point alive after the load replaces the kit, so the
    // test can check that the load wrote no identifiers into it.
    const std::shared_ptr<Hitpoint> shown = hitpointPanel->workDrum->hitpoints.at(1);
    dialogs.fileAnswers = {path};
    QTest::mouseClick(drsetPanel->drsetLoadButton, Qt::LeftButton);

    EXPECT_EQ(shown->levels.at(0)->sndID, 4);
    EXPECT_EQ(shown->levels.at(1)->sndID, -1) << "no identifier of the load stored";
    EXPECT_EQ(hitpointPanel->hitCombo->currentText(), "- No drum -");
    // The loaded kit has the six saved sounds; the unsaved extra level brought none.
    EXPECT_EQ(engine->kitSounds.size(), 6u);
    expectLevelsNameTheirSounds(0);
    clickRow(*drsetPanel, 3);
    // Shown again, the snare has the one saved level; the level added before the load is gone.
    EXPECT_EQ(hitpointPanel->workDrum->hitpoints.at(1)->levels.size(), 1u);
}

} // namespace

// A level given a recording of another level's name, the kit saved twice into different folders,
// then an edit in the hit-point panel: the edit must not bring back paths from before the saves,
// which may name copies that a save has since replaced.
TEST_F(PanelWiring, AnEditAfterSavesKeepsEveryLevelsOwnRecording)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath("other"));
    // Its file name matches that of files[2] but its level differs, so a level that picks up the
    // wrong copy reads differently.
    const QString sameName = writeLevel("other/snd2.wav", 0.5f, 64);
    for (int c = 0; c < 4; ++c) {
        // Even cases save to F1 before F0 and odd cases after F0 is already saved; odd cases edit
        // the velocity share, even cases rename the hit point.
        SCOPED_TRACE(c); // saved elsewhere first or last; renamed or given a velocity share
        const QString f0 = folder.filePath(QString("F0-%1.set").arg(c)),
                      f1 = folder.filePath(QString("F1-%1.set").arg(c));
        drsetPanel->drsetNew();
        addChild(*drsetPanel, SnareRamp);
        addChild(*drsetPanel, Snare);
        click(hitpointPanel->dynaAddButton);
        for (int level : {0, 1}) {
            choose(hitpointPanel->dynaCombo, level);
            loadSound(1 + level);
        }
        // The answers serve the save, the load of that file and, at the soundLoadButton click
        // below, the sound dialog for level 0.
        dialogs.fileAnswers = {f0, f0, sameName};
        click(drsetPanel->drsetSaveButton);
        click(drsetPanel->drsetLoadButton);
        clickRow(*drsetPanel, 2);
        choose(hitpointPanel->dynaCombo, 0);
        click(hitpointPanel->soundLoadButton);
        // Two saves into different folders in an order set by c, then the save after the edit and
        // the load that reads it back.
        dialogs.fileAnswers = {c < 2 ? f1 : f0, c < 2 ? f0 : f1, f0, f0};
        click(drsetPanel->drsetSaveButton);
        click(drsetPanel->drsetSaveButton);
        if (c % 2)
            enter(hitpointPanel->hitVeloSpin, 60);
        else
            paste(hitpointPanel->hitNameLineEdit, "Snare renamed");
        click(drsetPanel->drsetSaveButton);
        click(drsetPanel->drsetLoadButton);

        // Index 1 is the snare, since a new kit starts with its ramp at index 0.
        const auto& levels = drsetPanel->drumSet.allDrums.at(1)->hitpoints.at(0)->levels;
        ASSERT_EQ(levels.size(), 2u);
        EXPECT_EQ(readAll(levels[0]->file), readAll(sameName));
        EXPECT_EQ(readAll(levels[1]->file), readAll(files[2]));
    }
}
