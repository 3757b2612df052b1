/*
 * Tests whole kit files: a DrumSet is written with DrumSetFile::write, read back with
 * DrumSetReader and compared through describe, a text dump of every field in tree order. KitFiles
 * builds a ten-drum kit with nested stands, changed priorities, odd placements and several sounded
 * layers. Its tests check round trips, saving onto the file a kit came from, each level keeping
 * its sound through saves and loads, saves that cannot finish, and missing sounds. The other tests
 * write files by hand to pin down the reading rules: one-digit prefixes, ignored ids, CRLF, cuts,
 * impossible counts, and bounds on size and depth.
 */
#include "kit/bodytypes.h"
#include "kit/drumsetfile.h"
#include "testing/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>

namespace {

QByteArray lines(const QStringList& values)
{
    // Every line, the last included, ends with a line break, as written files do.
    return (values.join('\n') + '\n').toUtf8();
}

// The nine transform lines of a piece in place: tx, rx, sx, ty, ry, sy, tz, rz, sz.
const QStringList inPlace{"0", "0", "1", "0", "0", "1", "0", "0", "1"};

QStringList header(const QString& roots, const QString& name = "Kit", const QString& info = "info")
{
    // Thirteen lines: name, info, version, the kit's nine transform lines and the root-drum count,
    // so the count is the thirteenth line.
    return QStringList{name, info, "1.0"} + inPlace + QStringList{roots};
}

// A drum record up to its hit-point count.
QStringList drumStart(const QString& type, const QString& id, const QString& priorityAndName,
                      const QString& hitpoints)
{
    // Thirteen lines as well: type, id, priority with name, nine transform lines and the hit-point
    // count.
    return QStringList{type, id, priorityAndName} + inPlace + QStringList{hitpoints};
}

// A hit point in the drum's origin with one level.
QStringList hitpoint(const QString& typeAndName, const QString& sound)
{
    // The hit type and name share the first line; then veloToVol 100, x, y and z 0, a level count
    // of 1, the level's 127 and 1, and the sound line.
    return {typeAndName, "100", "0", "0", "0", "1", "127", "1", sound};
}

struct Loaded
{
    DrumSet kit;
    QStringList announced;
    int soundCounter = 0;
    // Starting at -7 shows that the reader sets the drum counter instead of adding to it: an empty
    // file leaves 0, the ten-drum kit 10. The sound counter is counted on from its start.
    int drumCounter = -7;
};

std::unique_ptr<Loaded> load(const QString& path)
{
    auto loaded = std::make_unique<Loaded>();
    DrumSetReader reader(path, loaded->soundCounter, loaded->drumCounter,
                         [&](const QString& file) { loaded->announced << file; });
    reader.read(loaded->kit);
    return loaded;
}

// A kit drum as the drum-set panel makes one.
Drum* newDrum(int type)
{
    auto* drum = new Drum();
    drum->type = type;
    drum->name = BodyTypes::name(type);
    drum->setupType();
    drum->addDefaultHitpoints();
    return drum;
}

Drum* addRoot(DrumSet& kit, int type)
{
    Drum* drum = newDrum(type);
    // The id is the drum's place in allDrums, so ids run 0, 1, 2... in the order drums are made,
    // which is how a reader numbers them whatever the file says.
    drum->id = int(kit.allDrums.size());
    kit.addRootDrum(drum);
    return drum;
}

Drum* addChild(DrumSet& kit, Drum* parent, int type)
{
    Drum* drum = newDrum(type);
    drum->id = int(kit.allDrums.size());
    kit.addDrum(drum);
    parent->addChild(drum);
    return drum;
}

void describeDrum(const Drum& drum, QStringList& out)
{
    // The permission flags and child limit come from setupType, so a drum read back under another
    // type would differ here too.
    out << QString("drum %1 type %2 '%3' prio %4 perms %5%6%7%8%9%10 children %11/%12")
               .arg(drum.id)
               .arg(drum.type)
               .arg(drum.name)
               .arg(drum.priority)
               .arg(drum.trX)
               .arg(drum.trY)
               .arg(drum.trZ)
               .arg(drum.roX)
               .arg(drum.roY)
               .arg(drum.roZ)
               .arg(drum.canHaveChildren)
               .arg(drum.maxChildren);
    for (int i = 0; i < 3; ++i)
        out << QString("  t %1 r %2 s %3")
                   .arg(drum.translation[i])
                   .arg(drum.rotation[i])
                   .arg(drum.scale[i]);
    for (const auto& h : drum.hitpoints) {
        out << QString("  hit '%1' type %2 vol %3 at %4 %5 %6")
                   .arg(h->name)
                   .arg(h->hitType)
                   .arg(h->veloToVol)
                   .arg(h->x)
                   .arg(h->y)
                   .arg(h->z);
        for (const auto& l : h->levels)
            out << QString("    level '%1' id %2 %3..%4")
                       .arg(l->file)
                       .arg(l->sndID)
                       .arg(l->minVelo)
                       .arg(l->maxVelo);
    }
    // Children follow their parent in order, as their records do in the file.
    for (const Node* child : drum.children)
        describeDrum(static_cast<const Drum&>(*child), out);
}

// Everything a kit holds, with the drums in tree order.
QStringList describe(const DrumSet& kit)
{
    // The kit's own fields and its three transform axes come first, then each root's subtree.
    QStringList out{kit.name, kit.info, kit.version};
    for (int i = 0; i < 3; ++i)
        out << QString("t %1 r %2 s %3")
                   .arg(kit.translation[i])
                   .arg(kit.rotation[i])
                   .arg(kit.scale[i]);
    for (const auto& drum : kit.rootDrums)
        describeDrum(*drum, out);
    return out;
}

void setSound(Hitpoint& hitpoint, int level, const QString& file, int sndID)
{
    hitpoint.levels[level]->file = file;
    hitpoint.levels[level]->sndID = sndID;
}

// A kit like a user's: stands carrying holders carrying cymbals, a double tom holder, priorities
// changed from the type's (they must survive), odd placements, several velocity layers with and
// without sounds.
class KitFiles : public ::testing::Test
{
protected:
    // Each sample holds its own name repeated 700 times, so every source has different bytes and a
    // copy shows which one it came from.
    void SetUp() override
    {
        QDir(dir.path()).mkpath("samples");
        for (const char* name : {"kick.wav", "snare.wav", "snare_soft.wav", "tom.wav", "crash.wav"})
            writeFile(sample(name), QByteArray(name).repeated(700));

        kit.name = "Rock kit";
        kit.info = " info with a leading blank";
        kit.version = "2.0b";
        kit.translation[0] = 0.155f;
        kit.rotation[1] = -30;
        kit.scale[2] = 2;

        Drum* kick = addRoot(kit, BodyTypes::Kick);
        // Sound identifiers 3, 0, 1, 2, 4 do not follow file order; after a load they run 0 to 4
        // in file order.
        setSound(*kick->hitpoints[0], 0, sample("kick.wav"), 3);
        // Drums are made in tree pre-order, so ids and places in allDrums match the file's order;
        // the snare becomes drum 5.
        Drum* holder = addChild(kit, kick, BodyTypes::TomRampDouble);
        Drum* tom1 = addChild(kit, holder, BodyTypes::Tom8);
        tom1->translation[0] = -0.15f;
        tom1->rotation[0] = 12.5f;
        setSound(*tom1->hitpoints[0], 0, sample("tom.wav"), 0);
        Drum* tom2 = addChild(kit, holder, BodyTypes::Tom12);
        tom2->translation[0] = 0.15f;
        tom2->priority = 3;

        Drum* stand = addRoot(kit, BodyTypes::SnareRamp);
        Drum* snare = addChild(kit, stand, BodyTypes::Snare);
        snare->priority = -3;
        snare->translation[1] = 0.55f;
        Hitpoint& middle = *snare->hitpoints[0];
        // The snare's middle point gets three layers: 127..64 with snare.wav, 63..20 with
        // snare_soft.wav, and 19..1 without a sound.
        setSound(middle, 0, sample("snare.wav"), 1);
        middle.levels[0]->minVelo = 64;
        middle.addDynaLevel(sample("snare_soft.wav"), 2, 63, 20);
        middle.addDynaLevel("", -1, 19, 1);
        snare->hitpoints[1]->veloToVol = 37;
        snare->hitpoints[1]->name = " rim";

        Drum* bottom = addRoot(kit, BodyTypes::CrashRampBottom);
        // A tiny translation that has to survive being written as text.
        bottom->translation[2] = 1e-5f;
        Drum* middleStand = addChild(kit, bottom, BodyTypes::CrashRampMiddle);
        Drum* top = addChild(kit, middleStand, BodyTypes::CrashRampTop);
        // Three stacked stands and a cymbal: four drums deep, the kit's deepest nesting.
        Drum* crash = addChild(kit, top, BodyTypes::Crash17);
        setSound(*crash->hitpoints[1], 0, sample("crash.wav"), 4);
    }

    QString sample(const QString& name) const { return dir.filePath("samples/" + name); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    DrumSet kit;
};

} // namespace

TEST(DrumSetFileNames, SoundFolderAndExtension)
{
    // The folder is the path up to its last dot, even a dot in a directory name, plus " Sounds"; a
    // path with no dot keeps all of it.
    EXPECT_EQ(DrumSetFile::soundFolder("C:/kits/rock.set"), "C:/kits/rock Sounds");
    EXPECT_EQ(DrumSetFile::soundFolder("kit.SET.set"), "kit.SET Sounds");
    EXPECT_EQ(DrumSetFile::soundFolder("a.b/kit"), "a Sounds") << "the last dot of the whole path";
    EXPECT_EQ(DrumSetFile::soundFolder("kits/kit"), "kits/kit Sounds");
    // Only an exact lowercase ".set" counts as the extension, so "kit.SET" gets one more.
    EXPECT_EQ(DrumSetFile::withExtension("kit"), "kit.set");
    EXPECT_EQ(DrumSetFile::withExtension("kit.set"), "kit.set");
    EXPECT_EQ(DrumSetFile::withExtension("kit.SET"), "kit.SET.set");
}

TEST(DrumSetFile, ANewKitWithOneKickIsExactlyTheKnownThirtySixLines)
{
    QTemporaryDir dir;
    DrumSet kit;
    addRoot(kit, BodyTypes::Kick);
    const QString file = dir.filePath("new.set");
    ASSERT_TRUE(DrumSetFile::write(kit, file));

    // 13 header lines, 13 for the drum up to its hit-point count, 9 for the hit point and 1 for
    // the child count make 36. A new kit writes "Default" and "Default drumset" as its name and
    // info.
    const QByteArray expected = lines(
        header("1", "Default", "Default drumset") + drumStart("0", "0", "0Kick drum 22", "1") +
        QStringList{"2Kick right foot", "100", "0", "0.04", "0.64", "1", "127", "1", "-1", "0"});
    EXPECT_EQ(expected.count('\n'), 36);
    EXPECT_EQ(readAll(file), expected);
    // The sound folder is made even when the kit has no sound.
    EXPECT_TRUE(QFileInfo(dir.filePath("new Sounds")).isDir());

    auto loaded = load(file);
    // The loaded kit must match field for field, ids, permissions and transforms included.
    EXPECT_EQ(describe(loaded->kit), describe(kit));
    EXPECT_TRUE(loaded->announced.isEmpty());
}

TEST(DrumSetFile, AnEmptyKitIsTheHeaderAndARootCountOfZero)
{
    QTemporaryDir dir;
    DrumSet kit;
    kit.name = "";
    const QString file = dir.filePath("empty.set");
    ASSERT_TRUE(DrumSetFile::write(kit, file));
    // An empty name writes an empty first line; the info keeps its default.
    EXPECT_EQ(readAll(file), lines(header("0", "", "Default drumset")));
    auto loaded = load(file);
    EXPECT_EQ(describe(loaded->kit), describe(kit));
    EXPECT_TRUE(loaded->kit.allDrums.empty());
    EXPECT_EQ(loaded->drumCounter, 0);
}

TEST_F(KitFiles, WriteReadWriteGivesTheSameTextAndTheSameKit)
{
    const QString first = path("first.set"), second = path("second.set");
    ASSERT_TRUE(DrumSetFile::write(kit, first));
    ASSERT_TRUE(DrumSetFile::write(kit, path("copy.set")));
    EXPECT_EQ(readAll(path("copy.set")), readAll(first));
    // The thirteenth line is the count of root drums: the kick, the snare stand and the crash
    // stand.
    EXPECT_EQ(readAll(first).split('\n').at(12), "3") << "the root drums, not all ten";
    EXPECT_EQ(QDir(path("copy Sounds")).entryList(QDir::Files).size(), 5);
    auto loaded = load(first);

    // The loaded kit is the saved one, its sounds now read from the folder beside the file and
    // numbered 0, 1, 2... in file order.
    const QString folder = path("first Sounds/");
    // File order is pre-order: the kick, the tom under its holder, the snare's two sounded layers,
    // then the crash.
    const QStringList expectedSounds{folder + "kick.wav", folder + "tom.wav", folder + "snare.wav",
                                     folder + "snare_soft.wav", folder + "crash.wav"};
    EXPECT_EQ(loaded->announced, expectedSounds);
    // The counter started at 0 and counted the five sounds.
    EXPECT_EQ(loaded->soundCounter, 5);
    EXPECT_EQ(loaded->drumCounter, 10);
    // Brings the saved kit to what a load must give: each sound file in the folder beside the kit,
    // numbered by its place in file order.
    for (Drum* drum : kit.allDrums)
        for (const auto& hitpoint : drum->hitpoints)
            for (const auto& level : hitpoint->levels)
                if (level->sndID >= 0) {
                    level->file = folder + QFileInfo(level->file).fileName();
                    level->sndID = int(expectedSounds.indexOf(level->file));
                }
    EXPECT_EQ(describe(loaded->kit), describe(kit));
    // Each copy holds the bytes of the sample it came from.
    for (const QString& sound : expectedSounds)
        EXPECT_EQ(readAll(sound), readAll(sample(QFileInfo(sound).fileName())));

    // Saving what was loaded, elsewhere, gives the same text but for the new sound identifiers,
    // a second complete folder, and then a fixed point.
    ASSERT_TRUE(DrumSetFile::write(loaded->kit, second));
    const QList<QByteArray> before = readAll(first).split('\n'),
                            after = readAll(second).split('\n');
    ASSERT_EQ(after.size(), before.size());
    // A line that differs may only be a sound line.
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) {
            EXPECT_TRUE(after[i].endsWith(".wav")) << after[i].toStdString();
        }
    // The second folder holds the same five names, with the samples' bytes.
    EXPECT_EQ(QDir(path("second Sounds")).entryList(QDir::Files),
              QDir(path("first Sounds")).entryList(QDir::Files));
    EXPECT_EQ(readAll(path("second Sounds/snare.wav")), readAll(sample("snare.wav")));
    // Loading the second file and saving it over the first must give the same text: a fixed point.
    ASSERT_TRUE(DrumSetFile::write(load(second)->kit, first));
    EXPECT_EQ(QString(readAll(first)), QString(readAll(second)));
}

TEST_F(KitFiles, SavingOntoTheFileItWasLoadedFromKeepsEverySound)
{
    const QString file = path("kit.set");
    ASSERT_TRUE(DrumSetFile::write(kit, file));
    // The loaded kit's sounds already lie in the folder this save writes to, so each copy is its
    // own source.
    ASSERT_TRUE(DrumSetFile::write(load(file)->kit, file));
    const QByteArray text = readAll(file);
    // A third save must write the same text, and the five copies must still hold the original
    // bytes.
    ASSERT_TRUE(DrumSetFile::write(load(file)->kit, file));
    EXPECT_EQ(QString(readAll(file)), QString(text));
    const QStringList sounds = QDir(path("kit Sounds")).entryList(QDir::Files);
    EXPECT_EQ(sounds.size(), 5);
    for (const QString& name : sounds)
        EXPECT_EQ(readAll(path("kit Sounds/" + name)), readAll(sample(name))) << name.toStdString();
}

// Levels with a sound in allDrums order, drum by drum and point by point; the pointers stay owned
// by the kit.
std::vector<DynaLevel*> soundLevels(const DrumSet& kit)
{
    std::vector<DynaLevel*> levels;
    for (const Drum* drum : kit.allDrums)
        for (const auto& hitpoint : drum->hitpoints)
            for (const auto& level : hitpoint->levels)
                if (level->sndID >= 0)
                    levels.push_back(level.get());
    return levels;
}

// What a person does with a kit's sounds: "give L F" gives the L-th level that has a sound the
// file F, "save K" and "load K" save to and load from K.set. After every step each level plays
// what it was given, in memory and in the file; a sound folder holds no sound twice.
TEST_F(KitFiles, EveryLevelKeepsItsOwnSoundThroughSavesAndLoads)
{
    // Both folders hold a snare.wav and a name with a line break in it, each with bytes of its
    // own.
    for (const char* other : {"other", "third"}) {
        QDir(dir.path()).mkpath(other);
        for (const char* name : {"snare.wav", "hard\nsnare.wav"})
            writeFile(path(other) + "/" + name, QByteArray(other).repeated(300) + name);
    }
    std::vector<QByteArray> given;
    // given[i] holds what the i-th sounded level must play.
    for (const DynaLevel* level : soundLevels(kit))
        given.push_back(readAll(level->file));
    std::map<QString, std::vector<QByteArray>> saved;
    std::unique_ptr<Loaded> loaded;
    // Compares each sounded level's file, level by level, with what that level was given.
    const auto expectGiven = [&given](const DrumSet& played) {
        const std::vector<DynaLevel*> levels = soundLevels(played);
        ASSERT_EQ(levels.size(), given.size());
        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_EQ(readAll(levels[i]->file), given[i]) << "level " << i;
    };
    const auto run = [&](const QString& step) {
        SCOPED_TRACE(step.toStdString());
        // "give 3 here Sounds/snare.wav" gives verb give, name 3 and, because the third section
        // runs to the end, the file here Sounds/snare.wav with its blank.
        const QString verb = step.section(' ', 0, 0), name = step.section(' ', 1, 1);
        const QString kitFile = path(name + ".set"), file = path(step.section(' ', 2));
        // Once a load has happened, steps act on the loaded kit; before that, on the fixture's.
        DrumSet& inMemory = loaded ? loaded->kit : kit;
        if (verb == "give") {
            // at throws for a level past the end, so a step naming one fails loudly.
            soundLevels(inMemory).at(name.toUInt())->file = file;
            given.at(name.toUInt()) = readAll(file);
        } else if (verb == "save") {
            // Every file a level reads is kept first: a level may point into the very folder the
            // save writes, and its bytes must survive.
            std::map<QString, QByteArray> read;
            for (const DynaLevel* level : soundLevels(inMemory))
                read[level->file] = readAll(level->file);
            ASSERT_TRUE(DrumSetFile::write(inMemory, kitFile));
            for (const auto& [file, bytes] : read)
                EXPECT_EQ(readAll(file), bytes) << "a save changed a sound that a level reads";
            // A write points every sounded level at its copy in the kit's folder.
            for (const DynaLevel* level : soundLevels(inMemory))
                EXPECT_TRUE(level->file.startsWith(DrumSetFile::soundFolder(kitFile) + "/"));
            // What this file was saved with, brought back when it is loaded again.
            saved[kitFile] = given;
            expectGiven(load(kitFile)->kit);
        } else {
            loaded = load(kitFile);
            given = saved[kitFile];
        }
        // Every step, a load included, ends with each level playing what it was given.
        expectGiven(loaded ? loaded->kit : kit);
    };

    // An earlier level given a sound named as a later level's copy, saved three times; two
    // levels sharing a copy, one given another sound of that name; saved here, elsewhere, here
    // again; a name that holds a line break.
    const QStringList steps =
        QString("save here|load here|give 0 other/snare.wav|save here|save here|save here|"
                "give 3 here Sounds/snare.wav|save here|load here|give 2 third/snare.wav|"
                "save here|save there|save here|load here|give 4 other/hard\nsnare.wav|save here|"
                "load here")
            .split('|');
    for (const QString& step : steps)
        run(step);
    // The fixed steps end on a load of here.set, so saving again must reproduce it byte for byte.
    const QByteArray text = readAll(path("here.set"));
    run("save here");
    EXPECT_EQ(readAll(path("here.set")), text) << "a second save writes the same file";
    // No two copies in a folder may hold the same bytes.
    for (const char* name : {"here Sounds", "there Sounds"}) {
        const QDir folder(path(name));
        std::set<QByteArray> sounds;
        for (const QString& copy : folder.entryList(QDir::Files))
            EXPECT_TRUE(sounds.insert(readAll(folder.filePath(copy))).second) << qPrintable(copy);
    }

    const QStringList choices = QString("give L other/snare.wav|give L third/snare.wav|give L "
                                        "here Sounds/snare.wav|save here|save there|load here|"
                                        "load there")
                                    .split('|');
    // A fixed seed makes the 80 random steps the same on every run, and the walk stops at the
    // first failure.
    std::mt19937 random(45);
    for (int i = 0; i < 80 && !HasFailure(); ++i)
        run(QString(choices[random() % choices.size()])
                .replace("L", QString::number(random() % 5)));
}

TEST_F(KitFiles, ASaveThatCannotFinishLeavesTheOldFile)
{
    const QString file = path("kit.set");
    DrumSet small;
    ASSERT_TRUE(DrumSetFile::write(small, file));
    const QByteArray old = readAll(file);

    // Under a 200-byte limit the write cannot finish; the old text must stay.
    const bool written = underFileSizeLimit(200, [&] { return DrumSetFile::write(kit, file); });

    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(file), old);
    // No temporary file is left beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kit.set"});

    EXPECT_FALSE(underFileSizeLimit(200, [&] { return DrumSetFile::write(kit, path("new.set")); }));
    EXPECT_FALSE(QFileInfo::exists(path("new Sounds"))) << "the sound folder it made is gone";
    // A missing folder and an empty path both fail; for the empty path no " Sounds" folder, the
    // name soundFolder gives it, may appear.
    EXPECT_FALSE(DrumSetFile::write(kit, path("no such folder/kit.set")));
    EXPECT_FALSE(DrumSetFile::write(kit, ""));
    EXPECT_FALSE(QFileInfo::exists(" Sounds"));
}

TEST_F(KitFiles, ASaveThatCannotFinishLeavesTheOldSoundsBesideTheOldKit)
{
    const QString file = path("kit.set");
    QStringList sources;
    for (const DynaLevel* level : soundLevels(kit))
        sources << level->file;
    ASSERT_TRUE(DrumSetFile::write(kit, file));
    const QByteArray oldKit = readAll(file);
    const QStringList names = QDir(path("kit Sounds")).entryList(QDir::Files);
    ASSERT_EQ(names.size(), 5);
    // New recordings under the old names, chosen again; the largest copy cannot finish.
    for (const QString& name : names)
        writeFile(sample(name), name.toUpper().toUtf8().repeated(700));
    // The first write pointed the levels at the kit's folder, so they are set back to their
    // sources in the same order.
    for (DynaLevel* level : soundLevels(kit))
        level->file = sources.takeFirst();
    kit.name = "Changed";

    // snare_soft.wav's copy would be 9800 bytes, over the 8000 limit, while the other copies are
    // at most 6300.
    EXPECT_FALSE(underFileSizeLimit(8000, [&] { return DrumSetFile::write(kit, file); }));

    EXPECT_EQ(readAll(file), oldKit);
    EXPECT_EQ(
        QDir(path("kit Sounds")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        names)
        << "no copy and no staging folder left behind";
    // The old copies, their lowercase names repeated, are all still in place.
    for (const QString& name : names)
        EXPECT_EQ(readAll(path("kit Sounds/" + name)), name.toUtf8().repeated(700))
            << name.toStdString();

    // Without the limit the same save replaces all five copies.
    ASSERT_TRUE(DrumSetFile::write(kit, file));
    for (const QString& name : names)
        EXPECT_EQ(readAll(path("kit Sounds/" + name)), readAll(sample(name))) << name.toStdString();
}

// A sound missing when the kit is saved keeps its record; one missing when it is loaded, too.
TEST_F(KitFiles, MissingSoundFilesStillTakeTheirIdentifiers)
{
    // tom.wav is missing when the kit is saved, so only four copies are made.
    QFile::remove(sample("tom.wav"));
    ASSERT_TRUE(DrumSetFile::write(kit, path("kit.set")));
    EXPECT_EQ(QDir(path("kit Sounds")).entryList(QDir::Files).size(), 4);
    QFile::remove(path("kit Sounds/snare.wav"));
    auto loaded = load(path("kit.set"));
    // All five sounds are still announced and counted, the deleted snare.wav copy included.
    EXPECT_EQ(loaded->announced.size(), 5);
    EXPECT_EQ(loaded->soundCounter, 5);
    const auto& snareLevels = loaded->kit.allDrums[5]->hitpoints[0]->levels;
    EXPECT_EQ(snareLevels[0]->file, path("kit Sounds/snare.wav"));
    // snare.wav and snare_soft.wav are third and fourth in file order.
    EXPECT_EQ(snareLevels[0]->sndID, 2);
    EXPECT_EQ(snareLevels[1]->sndID, 3);
    EXPECT_EQ(snareLevels[2]->file, "") << "a further level without sound keeps its empty file";
    EXPECT_EQ(snareLevels[2]->sndID, -1);
    // The rim point's first level never had a sound and reads back with the default file, one
    // blank.
    EXPECT_EQ(loaded->kit.allDrums[5]->hitpoints[1]->levels[0]->file, " ");
}

// Files written before numbered sounds by their identifiers and read every digit, and hex, octal
// and binary numbers, into the number: a name is now the split that the sound folder holds.
TEST(DrumSetFileReading, LinesWrittenBeforeReadOneDigitAndTheSoundsTheFolderHolds)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("names.set");
    const QString folder = dir.filePath("names Sounds/");
    QDir().mkpath(folder);
    writeFile(folder + "12.wav", "12");
    writeFile(folder + "kick.wav", "kick");
    // Each hit point's first line gives its type from one optionally signed digit and its name
    // from the rest: "03" is type 0 named 3, "-0x2hex" type 0 named x2hex.
    writeFile(file, lines(header("1") + drumStart("1", "0", "-1 Snare", "6") +
                          hitpoint("03", "412.wav") + hitpoint("0bass", "12kick.wav") +
                          hitpoint("1other", "0xface.wav") + hitpoint("0 blank", "-2") +
                          hitpoint("-0x2hex", "0010.wav") + hitpoint("x", "kick.wav") +
                          QStringList{"0"}));
    auto loaded = load(file);
    ASSERT_EQ(loaded->kit.allDrums.size(), 1u);
    const Drum& snare = *loaded->kit.allDrums[0];
    // The priority takes the digits with their sign, and the rest of the line, blank included, is
    // the name.
    EXPECT_EQ(snare.name, " Snare");
    EXPECT_EQ(snare.priority, -1);
    ASSERT_EQ(snare.hitpoints.size(), 6u);
    QStringList hits;
    for (const auto& hit : snare.hitpoints)
        hits << QString("%1 %2").arg(hit->hitType).arg(hit->name);
    EXPECT_EQ(hits, (QStringList{"0 3", "0 bass", "1 other", "0  blank", "0 x2hex", "0 x"}));
    // A sound line's digits may be split where the folder holds the rest: "412.wav" gives 12.wav
    // and "12kick.wav" gives kick.wav. Where no shorter split names a held file, every digit is
    // taken, so "0010.wav" gives .wav and "0xface.wav" gives xface.wav.
    EXPECT_EQ(loaded->announced, (QStringList{folder + "12.wav", folder + "kick.wav",
                                              folder + "xface.wav", folder + ".wav",
                                              folder + "kick.wav"}));
    EXPECT_EQ(snare.hitpoints[3]->levels[0]->sndID, -1) << "any negative identifier: no sound";
    EXPECT_EQ(snare.hitpoints[3]->levels[0]->file, " ");
}

// What a person names and chooses comes back exactly: texts that begin like numbers or with a
// blank, and different sounds that share a file name.
TEST(DrumSetFile, NamesAndSoundsComeBackAsTheyWereSaved)
{
    // Priority, drum name, hit type, hit-point name, sound file, the copy it comes back from.
    const QStringList cases[] = {
        {"0", "Bass drum 22", "0", "2", "a/bass.wav", "bass.wav"},
        {"-3", "12", "0", "Bell", "a/808 snare.wav", "808 snare.wav"},
        {"3", " blank", "0", "1st stroke", "a/12.wav", "12.wav"},
        {"0", "xylo", "5", "0x1f", "a/snare.wav", "snare.wav"},
        {"-1", "0b1", "1", " rim", "b/snare.wav", "snare 2.wav"},
        {"1", "-2", "0", "3", "c/snare.wav", "snare.wav"}, // a/snare.wav's bytes: one sound
        {"2", "b", "4", "xylo", "b/snare.wav", "snare 2.wav"},
    };
    QTemporaryDir dir;
    DrumSet kit;
    // Every case becomes a root Tom8 whose first hit point carries the case's values and sound.
    for (const QStringList& c : cases) {
        QDir(dir.path()).mkpath(c[4].left(1));
        // Each sound holds its own path as bytes, with c/ turned into a/. c/snare.wav thus holds
        // exactly what a/snare.wav does, and the two share one copy, while b/snare.wav has other
        // bytes and is copied as "snare 2.wav".
        writeFile(dir.filePath(c[4]), c[4].toUtf8().replace("c/", "a/"));
        Drum* drum = addRoot(kit, BodyTypes::Tom8);
        drum->priority = c[0].toInt();
        drum->name = c[1];
        drum->hitpoints[0]->hitType = c[2].toInt();
        drum->hitpoints[0]->name = c[3];
        // Identifiers 39, 38, 37... follow neither file order nor anything a load gives back.
        setSound(*drum->hitpoints[0], 0, dir.filePath(c[4]), 40 - int(kit.allDrums.size()));
    }
    const QString file = dir.filePath("kit.set");
    ASSERT_TRUE(DrumSetFile::write(kit, file));
    auto loaded = load(file);
    ASSERT_EQ(loaded->kit.allDrums.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Drum& drum = *loaded->kit.allDrums[i];
        const Hitpoint& hit = *drum.hitpoints[0];
        EXPECT_EQ((QStringList{QString::number(drum.priority), drum.name,
                               QString::number(hit.hitType), hit.name, cases[i][4],
                               QFileInfo(hit.levels[0]->file).fileName()}),
                  cases[i]);
        // The loaded level plays the same bytes as the file it was chosen from.
        EXPECT_EQ(readAll(hit.levels[0]->file), readAll(dir.filePath(cases[i][4])));
    }

    const QByteArray text = readAll(file);
    // Saving the loaded kit over its own file, and then a fresh load elsewhere, must both give the
    // same text.
    ASSERT_TRUE(DrumSetFile::write(loaded->kit, file));
    EXPECT_EQ(readAll(file), text) << "saved over itself";
    ASSERT_TRUE(DrumSetFile::write(load(file)->kit, dir.filePath("again.set")));
    EXPECT_EQ(readAll(dir.filePath("again.set")), text) << "loaded and saved elsewhere";
    // Five copies: bass, 808 snare, 12, snare and snare 2.
    EXPECT_EQ(QDir(dir.filePath("again Sounds")).entryList(QDir::Files).size(), 5);
}

TEST(DrumSetFileReading, IdsInTheFileAreIgnoredAndEmptyLevelListsKeepTheDefaultLevel)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("ids.set");
    // Root one, type 7, has one point with no levels and one child of type 2 with an empty name;
    // root two is type 21. The ids 7, 3 and 9 written in the file are not used.
    const QStringList text = header("2") + drumStart("7", "7", "0Tom", "1") +
                             QStringList{"0Tom middle", "80", "0", "0.1", "0.2", "0", "1"} +
                             drumStart("2", "3", "0", "0") + QStringList{"0"} +
                             drumStart("21", "9", "0", "0") + QStringList{"0"};
    writeFile(file, lines(text));
    auto loaded = load(file);
    const DrumSet& kit = loaded->kit;
    ASSERT_EQ(kit.allDrums.size(), 3u);
    EXPECT_EQ(kit.rootDrums.size(), 2u);
    // Ids are renumbered 0, 1, 2 in read order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kit.allDrums[i]->id, i);
    EXPECT_EQ(kit.allDrums[1]->type, 2);
    // The second drum in read order is the first root's child.
    EXPECT_EQ(kit.allDrums[0]->children[0], kit.allDrums[1]);
    const Hitpoint& hit = *kit.allDrums[0]->hitpoints[0];
    EXPECT_EQ(hit.veloToVol, 80);
    EXPECT_EQ(kit.allDrums[0]->type, 7);
    EXPECT_FLOAT_EQ(hit.y, 0.1f);
    // A level count of 0 leaves the point's default level.
    ASSERT_EQ(hit.levels.size(), 1u);
    EXPECT_EQ(hit.levels[0]->file, " ");
    EXPECT_EQ(hit.levels[0]->sndID, -1);
    EXPECT_EQ(hit.levels[0]->maxVelo, 127);
    EXPECT_EQ(kit.allDrums[2]->type, 21);
}

TEST(DrumSetFileReading, WindowsLineEndsAndSoundNamesWithFoldersStayInTheSoundFolder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("win.set");
    // Every line ends with CRLF, and the sound line names a path that climbs out of the sound
    // folder.
    writeFile(file, "Kit\r\ninfo\r\n1.0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n1\r\n"
                    "14\r\n0\r\n2Hi-Hat 14\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n"
                    "1\r\n0Hi-hat top\r\n100\r\n0\r\n0.04\r\n0.11\r\n"
                    "1\r\n127\r\n1\r\n0../../secret/hihat.wav\r\n0\r\n");
    auto loaded = load(file);
    ASSERT_EQ(loaded->kit.allDrums.size(), 1u);
    EXPECT_EQ(loaded->kit.name, "Kit");
    EXPECT_EQ(loaded->kit.allDrums[0]->name, "Hi-Hat 14");
    EXPECT_EQ(loaded->kit.allDrums[0]->hitpoints[0]->name, "Hi-hat top");
    // Only the base name is kept, inside the folder beside the kit.
    EXPECT_EQ(loaded->announced, QStringList{dir.filePath("win Sounds/hihat.wav")});
}

TEST_F(KitFiles, ATruncatedFileGivesWhatWasReadAndNoMore)
{
    ASSERT_TRUE(DrumSetFile::write(kit, path("kit.set")));
    const QByteArray whole = readAll(path("kit.set"));
    const QString cut = path("cut.set");

    // Every cut, from the empty file to the whole one, must load and give no drum the file did not
    // hold.
    for (int size = 0; size <= whole.size(); ++size) {
        writeFile(cut, whole.left(size));
        auto loaded = load(cut);
        const DrumSet& got = loaded->kit;
        ASSERT_LE(got.allDrums.size(), kit.allDrums.size());
        // Only the last drum may be cut short, even in its type number.
        for (size_t i = 0; i < got.allDrums.size(); ++i) {
            // However the file is cut, ids stay 0, 1, 2..., and every drum but the last has its
            // full type; a cut "14" may read as 1.
            ASSERT_EQ(got.allDrums[i]->id, int(i));
            if (i + 1 < got.allDrums.size()) {
                ASSERT_EQ(got.allDrums[i]->type, kit.allDrums[i]->type) << "at " << size;
            }
        }
        // At most the five sounds the whole file holds.
        ASSERT_LE(loaded->soundCounter, 5);
    }

    // Cut right after the first root drum's subtree: the second and third root drums are not
    // made up, though the count promised them.
    const qsizetype stand = whole.indexOf("\n17\n");
    writeFile(cut, whole.left(stand + 1));
    auto partial = load(cut);
    EXPECT_EQ(partial->kit.rootDrums.size(), 1u);
    EXPECT_EQ(partial->kit.allDrums.size(), 4u);

    // Cut inside the header: texts empty, numbers 0, but never a scale of 0.
    writeFile(cut, "Rock\ninfo\n");
    auto header = load(cut);
    EXPECT_EQ(header->kit.name, "Rock");
    EXPECT_EQ(header->kit.version, "");
    EXPECT_EQ(header->kit.scale[0], 1);
    EXPECT_EQ(header->kit.translation[2], 0);
}

// Every record takes at least a line, so a count may equal the lines left from its own on: such a
// file was cut inside the first record that the count announces, which keeps what it holds. One
// more than that cannot be real and ends the data.
TEST(DrumSetFileReading, ARecordCutShortKeepsWhatWasRead)
{
    struct Case
    {
        const char* roots;
        QStringList records;
        std::string kept;
    };
    // Two roots with one line after the count make two lines, so drum 14 is made and the second is
    // not. Two hit points with one line left: the first keeps its name, veloToVol 0 and its
    // default level. Three levels with 127 and 64 left: one level 127..64. Two children with one
    // line: one child of type 2. Three hit points with one line left: three exceeds two, the data
    // ends and no point is made.
    const Case cases[] = {
        {"2", {"14"}, "14 '' []"},
        {"1", drumStart("1", "0", "0Snare", "2") + QStringList{"0Snare middle"},
         "1 'Snare' [Snare middle 0 {127..1}]"},
        {"1",
         drumStart("1", "0", "0Snare", "1") +
             QStringList{"0Snare middle", "80", "0", "0.1", "0", "3", "127", "64"},
         "1 'Snare' [Snare middle 80 {127..64}]"},
        {"1", drumStart("19", "0", "0Holder", "0") + QStringList{"2", "2"},
         "19 'Holder' [] 2 '' []"},
        {"1", drumStart("1", "0", "0Snare", "3") + QStringList{"0Snare middle"}, "1 'Snare' []"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath("cut.set");
    for (const Case& c : cases) {
        writeFile(file, lines(header(c.roots) + c.records));
        auto loaded = load(file);
        QStringList kept;
        for (const Drum* drum : loaded->kit.allDrums) {
            QStringList hits;
            for (const auto& h : drum->hitpoints) {
                QStringList levels;
                for (const auto& l : h->levels)
                    levels << QString("%1..%2").arg(l->maxVelo).arg(l->minVelo);
                hits << QString("%1 %2 {%3}").arg(h->name).arg(h->veloToVol).arg(levels.join(", "));
            }
            kept << QString("%1 '%2' [%3]").arg(drum->type).arg(drum->name, hits.join(", "));
        }
        EXPECT_EQ(kept.join(' ').toStdString(), c.kept) << c.records.join('|').toStdString();
    }
}

TEST(DrumSetFileReading, AFileThatCannotBeReadGivesAnEmptyKit)
{
    QTemporaryDir dir;
    // A missing file and a directory both load as an empty kit with counters of 0 and a scale of
    // 1.
    for (const QString& file : {dir.filePath("missing.set"), dir.path()}) {
        auto loaded = load(file);
        EXPECT_EQ(loaded->kit.name, "");
        EXPECT_TRUE(loaded->kit.allDrums.empty());
        EXPECT_EQ(loaded->kit.scale[1], 1);
        EXPECT_EQ(loaded->drumCounter, 0);
        EXPECT_EQ(loaded->soundCounter, 0);
    }
}

TEST(DrumSetFileReading, ImpossibleCountsEndTheData)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("counts.set");

    // Counts are written unsigned: 4294967295 is what a count of -1 would look like.
    for (const QString count : {"4294967295", "-1", "2147483647", "99999999999999999999"}) {
        writeFile(file,
                  lines(header(count) + drumStart("1", "0", "0Snare", "0") + QStringList{"0"}));
        auto loaded = load(file);
        EXPECT_TRUE(loaded->kit.allDrums.empty()) << count.toStdString();
    }

    // A hit-point count of a million ends the data at the count; the drum read so far stays, with
    // no hit points.
    writeFile(file, lines(header("1") + drumStart("1", "0", "0Snare", "1000000") +
                          hitpoint("0hit", "-1") + QStringList{"0"}));
    auto hits = load(file);
    ASSERT_EQ(hits->kit.allDrums.size(), 1u);
    EXPECT_TRUE(hits->kit.allDrums[0]->hitpoints.empty());

    QStringList negativeLevels = header("1") + drumStart("1", "0", "0Snare", "1") +
                                 hitpoint("0hit", "-1") + QStringList{"0"};
    // Five lines after the name lies the level count; -3 ends the data, and the point keeps its
    // default level.
    negativeLevels[negativeLevels.indexOf("0hit") + 5] = "-3";
    writeFile(file, lines(negativeLevels));
    auto levels = load(file);
    ASSERT_EQ(levels->kit.allDrums.size(), 1u);
    ASSERT_EQ(levels->kit.allDrums[0]->hitpoints.size(), 1u);
    EXPECT_EQ(levels->kit.allDrums[0]->hitpoints[0]->levels.size(), 1u);
}

TEST(DrumSetFileReading, NoFileMakesAKitLargerThanAnyDrummerPlays)
{
    // Every hit point here takes a single line, so the file is small for what it asks for.
    QTemporaryDir dir;
    const QString file = dir.filePath("many.set");
    // 200000 hit points with 200000 lines after the count pass the line check; the reader is still
    // expected to stop between 1000 and 100000 points.
    QByteArray text = lines(header("1") + drumStart("1", "0", "0Snare", "200000"));
    text += QByteArray("a\n").repeated(200000);
    writeFile(file, text);
    auto loaded = load(file);
    ASSERT_EQ(loaded->kit.allDrums.size(), 1u);
    EXPECT_GT(loaded->kit.allDrums[0]->hitpoints.size(), 1000u);
    EXPECT_LT(loaded->kit.allDrums[0]->hitpoints.size(), 100000u);
}

TEST(DrumSetFileReading, DeepNestingEndsTheDataInsteadOfTheStack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("deep.set");
    QStringList text = header("1");
    // Each drum is a type-22 stand with no hit points and one child, so the file nests 100000
    // drums deep; between 8 and 999 of them are expected to be read.
    const QStringList drum = drumStart("22", "0", "0Stand", "0") + QStringList{"1"};
    for (int i = 0; i < 100000; ++i)
        text << drum;
    writeFile(file, lines(text));
    auto loaded = load(file);
    EXPECT_GE(loaded->kit.allDrums.size(), 8u) << "real kits nest a few levels deep";
    EXPECT_LT(loaded->kit.allDrums.size(), 1000u);
}
