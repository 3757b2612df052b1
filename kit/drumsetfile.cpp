#include "kit/drumsetfile.h"
#include "kit/streamtext.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Far beyond any real kit (a big one takes a few tens of kilobytes).
constexpr qint64 maxFileSize = 4 * 1024 * 1024;
// Stands carry holders that carry cymbals: real kits nest five deep.
constexpr int maxDepth = 32;
// Drums, hit points and levels together: a big kit has a few hundred.
constexpr int maxRecords = 65536;

QString readFileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return StreamText::readDevice(file, maxFileSize);
}

// The kit's sounds in file order, each named as its copy in the sound folder.
std::vector<SoundCopy> kitSounds(const DrumSet& kit, const QString& folder)
{
    std::vector<SoundCopy> sounds;
    for (const auto& drum : kit.rootDrums)
        drum->listSounds(sounds);
    nameCopies(sounds, folder);
    return sounds;
}

using Identities = std::vector<std::uint64_t>;

// The hit points of every kit-file content that this run wrote or read, by a digest of the
// content: each place holds the hit point written there, or else the one first read from there.
// So a file read again, or any copy of it, gives back the same hit points, however often it was
// saved and loaded and whatever its name.
class KnownContents
{
public:
    static KnownContents& instance()
    {
        static KnownContents known;
        return known;
    }

    void wrote(const QByteArray& content, Identities identities)
    {
        makeRoom(identities.size());
        Identities& places = byContent[content];
        held -= places.size();
        held += identities.size();
        places = std::move(identities);
    }

    std::uint64_t readAt(const QByteArray& content, std::size_t place, std::uint64_t fresh)
    {
        makeRoom(1);
        Identities& places = byContent[content];
        if (place < places.size())
            return places[place];
        places.push_back(fresh);
        ++held;
        return fresh;
    }

private:
    // Some thousand kits' hit points: far more than a session loads. Only a flood of generated
    // files comes near it, and then every link goes, so what is held stays bounded.
    static constexpr std::size_t maxHeld = std::size_t(1) << 16;

    void makeRoom(std::size_t more)
    {
        if (held + more <= maxHeld)
            return;
        byContent.clear();
        held = 0;
    }

    QHash<QByteArray, Identities> byContent;
    std::size_t held = 0;
};

QByteArray contentDigest(const QString& content)
{
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(content.constData()),
                       content.size() * qsizetype(sizeof(QChar))),
        QCryptographicHash::Sha256);
}

// After a save the kit names what its file names: each level its copy in the sound folder.
void rememberSave(const Drum& drum, const QString& folder, const std::vector<SoundCopy>& sounds,
                  size_t& nextSound)
{
    for (const auto& hitpoint : drum.hitpoints)
        for (const auto& level : hitpoint->levels)
            if (level->sndID >= 0)
                level->file = folder + '/' + sounds[nextSound++].name;
    for (const Node* child : drum.children)
        rememberSave(static_cast<const Drum&>(*child), folder, sounds, nextSound);
}

// In the file's order: allDrums lists the drums as the file holds them.
Identities hitpointIdentities(const DrumSet& kit)
{
    Identities identities;
    for (const Drum* drum : kit.allDrums)
        for (const auto& hitpoint : drum->hitpoints)
            identities.push_back(hitpoint->identity);
    return identities;
}

bool writeRecords(const DrumSet& kit, const std::vector<SoundCopy>& sounds, QIODevice& device)
{
    QTextStream stream(&device);
    stream << kit.name << "\n" << kit.info << "\n" << kit.version << "\n";
    for (int i = 0; i < 3; ++i)
        stream << kit.translation[i] << "\n" << kit.rotation[i] << "\n" << kit.scale[i] << "\n";
    stream << uint(kit.rootDrums.size()) << "\n";
    size_t nextSound = 0;
    for (const auto& drum : kit.rootDrums)
        drum->save(stream, sounds, nextSound);
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

} // namespace

QString DrumSetFile::soundFolder(const QString& setPath)
{
    const qsizetype dot = setPath.lastIndexOf('.');
    return (dot < 0 ? setPath : setPath.left(dot)) + " Sounds";
}

QString DrumSetFile::withExtension(const QString& path)
{
    return path.endsWith(".set") ? path : path + ".set";
}

bool DrumSetFile::givesBack(const DrumSet& kit)
{
    // A pipe would block the reader, and a folder or a missing file holds no kit.
    if (!QFileInfo(kit.path).isFile())
        return false;
    int sounds = 0, drums = 0;
    DrumSetReader reader(kit.path, sounds, drums, [](const QString&) {});
    if (!reader.opensAsKit())
        return false;
    DrumSet onDisk;
    reader.read(onDisk);
    return hitpointIdentities(onDisk) == hitpointIdentities(kit);
}

bool DrumSetFile::opensAsKit(const QString& text)
{
    StreamText opening(text);
    for (int line = 0; line < 3; ++line)
        opening.readLine();
    for (int value = 0; value < 9; ++value)
        if (!opening.takeFloat())
            return false;
    return opening.takeInt().has_value();
}

bool DrumSetFile::write(DrumSet& kit, const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString folder = soundFolder(path);
    const bool madeFolder = !QFileInfo::exists(folder) && QDir().mkdir(folder);
    const std::vector<SoundCopy> sounds = kitSounds(kit, folder);

    // The sounds take their place only once the records are written, and the kit file only once
    // the sounds are in place: a save that fails leaves the old kit and its sounds together. The
    // flush tells a full disk, which the commit alone may not.
    QByteArray records;
    QBuffer buffer(&records);
    QSaveFile file(path);
    const bool saved = buffer.open(QIODevice::WriteOnly) && writeRecords(kit, sounds, buffer) &&
                       file.open(QIODevice::WriteOnly) && file.write(records) == records.size() &&
                       file.flush() && copySounds(sounds, folder) && file.commit();
    if (!saved) {
        if (madeFolder)
            QDir().rmdir(folder);
        return false;
    }
    // The kit now plays what its file names: a later save finds every sound in the folder.
    size_t nextSound = 0;
    for (const auto& drum : kit.rootDrums)
        rememberSave(*drum, folder, sounds, nextSound);
    KnownContents::instance().wrote(contentDigest(QString::fromUtf8(records)),
                                    hitpointIdentities(kit));
    return true;
}

bool DrumSetFile::write(const DrumSet& kit, QIODevice& device)
{
    return writeRecords(kit, kitSounds(kit, QString()), device);
}

DrumSetReader::DrumSetReader(const QString& path, int& soundCounter, int& drumCounter,
                             SoundAnnouncer addSound)
    : DrumSetReader(readFileText(path), path, soundCounter, drumCounter, std::move(addSound))
{
}

DrumSetReader::DrumSetReader(QIODevice& device, const QString& path, int& soundCounter,
                             int& drumCounter, SoundAnnouncer addSound)
    : DrumSetReader(StreamText::readDevice(device, maxFileSize), path, soundCounter, drumCounter,
                    std::move(addSound))
{
}

DrumSetReader::DrumSetReader(QString content, const QString& path, int& soundCounter,
                             int& drumCounter, SoundAnnouncer addSound)
    : kitHeader(DrumSetFile::opensAsKit(content)), contentKey(contentDigest(content)),
      text(std::make_unique<StreamText>(std::move(content))),
      soundFolderSlash(DrumSetFile::soundFolder(path) + "/"), soundCounter(soundCounter),
      drumCounter(drumCounter), addSound(std::move(addSound))
{
}

DrumSetReader::~DrumSetReader() = default;

void DrumSetReader::read(DrumSet& kit)
{
    kit.name = text->readLine();
    kit.info = text->readLine();
    kit.version = text->readLine();
    // A scale the file does not hold stays 1: a kit drawn at scale 0 would vanish for good.
    for (int i = 0; i < 3; ++i) {
        kit.translation[i] = text->readFloat();
        kit.rotation[i] = text->readFloat();
        kit.scale[i] = text->readFloat(1);
    }
    drumCounter = 0;
    const int count = text->readCount();
    for (int i = 0; i < count && startRecord(); ++i) {
        auto* drum = new Drum();
        kit.addRootDrum(drum);
        readDrum(kit, *drum, 1);
    }
}

// A record starts only where data is left, and only as long as the kit stays of a size that a
// drummer could play: more records end the data.
bool DrumSetReader::startRecord()
{
    if (!text->hasData())
        return false;
    if (++records > maxRecords) {
        text->end();
        return false;
    }
    return true;
}

void DrumSetReader::readDrum(DrumSet& kit, Drum& drum, int depth)
{
    drum.type = text->readInt();
    text->readInt();
    drum.id = drumCounter++;
    const int priority = text->readDigit();
    drum.setupType();
    drum.priority = priority;
    drum.name = text->readLine();
    for (int i = 0; i < 3; ++i) {
        drum.translation[i] = text->readFloat();
        drum.rotation[i] = text->readFloat();
        drum.scale[i] = text->readFloat(1);
    }

    const int hitpointCount = text->readCount();
    for (int i = 0; i < hitpointCount && startRecord(); ++i)
        readHitpoint(drum);

    const int childCount = text->readCount();
    if (childCount > 0 && depth >= maxDepth) {
        text->end();
        return;
    }
    for (int i = 0; i < childCount && startRecord(); ++i) {
        auto* child = new Drum();
        kit.addDrum(child);
        drum.addChild(child);
        readDrum(kit, *child, depth + 1);
    }
}

void DrumSetReader::readHitpoint(Drum& drum)
{
    auto hitpoint = std::make_shared<Hitpoint>();
    drum.hitpoints.push_back(hitpoint);
    hitpoint->identity = KnownContents::instance().readAt(contentKey, std::size_t(hitpointsRead),
                                                          hitpoint->identity);
    hitpoint->loadPlace = hitpointsRead++;
    hitpoint->hitType = text->readDigit();
    hitpoint->name = text->readLine();
    hitpoint->veloToVol = text->readInt();
    hitpoint->x = text->readFloat();
    hitpoint->y = text->readFloat();
    hitpoint->z = text->readFloat();

    // The hit point already holds its first level; the file fills it.
    const int count = text->readCount();
    for (int i = 0; i < count && startRecord(); ++i) {
        if (i > 0)
            hitpoint->levels.push_back(std::make_unique<DynaLevel>());
        readLevel(*hitpoint->levels.back());
    }
}

void DrumSetReader::readLevel(DynaLevel& level)
{
    level.maxVelo = text->readInt();
    level.minVelo = text->readInt();
    // Only a level with a sound has a file name after its number; the number itself only tells a
    // sound from none, and the sound now gets the next identifier.
    const QString number = text->readDigits();
    if (number.startsWith('-')) {
        level.sndID = -1;
        return;
    }
    const QString digits = number.mid(number.startsWith('+') ? 1 : 0);
    level.file = soundFolderSlash + soundName(digits, text->readLine());
    addSound(level.file);
    level.sndID = soundCounter++;
    ++soundsRead;
}

// This program writes each sound's ordinal among the file's sounds, so where the digits begin
// with the expected one the name follows it. Files written before carry any number: there the
// name is the split that names a file in the sound folder, else all that follows the digits, as
// such files were always read. A sound that the folder holds is preferred to one it lacks.
QString DrumSetReader::soundName(const QString& digits, const QString& rest) const
{
    const QString expected = QString::number(soundsRead);
    QStringList names;
    if (digits.startsWith(expected))
        names << digits.mid(expected.size()) + rest;
    names << rest;
    // The old writer's numbers were identifiers: ten digits at most.
    for (qsizetype split = 1; split < qMin<qsizetype>(digits.size(), 11); ++split)
        names << digits.mid(split) + rest;
    for (QString& name : names)
        name.remove(0, name.lastIndexOf('/') + 1);
    for (const QString& name : names)
        if (QFileInfo(soundFolderSlash + name).isFile())
            return name;
    return names.front();
}
