/*
 * Holds one piece of a kit and the file helpers around it: a drum takes its settings from its body
 * type, places its hit points in the room through its own frame and that of its moving part, and
 * writes itself and its subtree as kit-file records. A save runs in a fixed order. listSounds
 * gathers the level sounds in record order, nameCopies picks each sound's name in the sound
 * folder, save writes those names by a running ordinal, and copySounds puts the files in place.
 * save and listSounds must walk hit points, levels and children in the same order, or the names
 * written won't match their levels.
 */
#include "kit/drum.h"

#include "kit/bodytypes.h"
#include "kit/oneline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

Drum::Drum() : Node("", 0, 0) {}

// Node is built from name, type and id alone, so the copy starts with no children. Copying the
// vector shares every Hitpoint with the original. The animation fields and selected take their
// member defaults.
Drum::Drum(const Drum& other)
    : Node(other.name, other.type, other.id), trX(other.trX), trY(other.trY), trZ(other.trZ),
      roX(other.roX), roY(other.roY), roZ(other.roZ), hitpoints(other.hitpoints),
      canHaveChildren(other.canHaveChildren), maxChildren(other.maxChildren),
      priority(other.priority)
{
    for (int i = 0; i < 3; ++i) {
        translation[i] = other.translation[i];
        rotation[i] = other.rotation[i];
        scale[i] = other.scale[i];
    }
}

Drum::~Drum()
{
    hitpoints.clear();
}

void Drum::setupType()
{
    swing = 0;
    opening = 0;
    frames = 0;
    strength = 0;
    // A type outside the table still gets its animation state reset, but it keeps whatever
    // transform flags, priority and limits it already had.
    if (type < 0 || type >= BodyTypes::count)
        return;
    const BodyTypes::Setup& s = BodyTypes::setup(type);
    trX = s.trX;
    trY = s.trY;
    trZ = s.trZ;
    roX = s.roX;
    roY = s.roY;
    roZ = s.roZ;
    canHaveChildren = s.canHaveChildren;
    priority = s.priority;
    // maxChildren and animKind change only when the type's setup gives a value; otherwise they
    // keep their current values.
    if (s.maxChildren)
        maxChildren = *s.maxChildren;
    if (s.animKind)
        animKind = *s.animKind;
}

void Drum::addDefaultHitpoints()
{
    int count = 0;
    // presets reports the table's length through count. Every preset of this drum's type is added
    // in table order, with veloToVol 100.
    const BodyTypes::PresetHitpoint* presets = BodyTypes::presets(&count);
    for (int i = 0; i < count; ++i) {
        const BodyTypes::PresetHitpoint& p = presets[i];
        if (p.type == type)
            addHitpoint(p.name, p.x, p.y, p.z, p.hitType, 100);
    }
}

void Drum::addHitpoint(const char* hitName, float x, float y, float z, int hitType, int veloToVol)
{
    hitpoints.push_back(std::make_shared<Hitpoint>(hitName, x, y, z, hitType, veloToVol));
}

// Only translation and rotation make up the frame; scale[] plays no part, so children and hit
// points are never scaled by it. The turns are applied in the order Y, X, Z, and changing that
// order changes the pose.
GlMatrix Drum::frame(const GlMatrix& parentFrame) const
{
    GlMatrix own = parentFrame;
    own.translate(translation[0], translation[1], translation[2]);
    own.rotateY(rotation[1]);
    own.rotateX(rotation[0]);
    own.rotateZ(rotation[2]);
    return own;
}

void Drum::updateHitpointPositions(const GlMatrix& parentFrame)
{
    const GlMatrix own = frame(parentFrame);
    GlMatrix moved = own;
    applyMovingPart(moved);
    // Each hit point gets a fresh copy of the moved frame, because updateWorldPosition takes it by
    // non-const reference.
    for (const auto& hitpoint : hitpoints) {
        GlMatrix atPoint = moved;
        hitpoint->updateWorldPosition(atPoint);
    }

    // Children start from the frame without the moving part, so a struck piece's swing moves only
    // its own hit points. Every child is assumed to be a Drum.
    for (Node* child : children)
        static_cast<Drum*>(child)->updateHitpointPositions(own);
}

// The part of the piece that moves when it is struck carries the hit points with it.
void Drum::applyMovingPart(GlMatrix& frame) const
{
    // For the kick and the hi-hat stand, the shifts and scales around the turn cancel out
    // (1.3333334 undoes 0.75), leaving only a turn about a shifted pivot. At opening 0 the frame
    // is unchanged; at opening 10 the kick turns by -15.
    switch (type) {
    case BodyTypes::Kick:
        frame.translate(0, 0, 0.5f);
        frame.scale(0.75f, 0.75f, 0.75f);
        frame.translate(0, 0, 0.3f);
        frame.rotateX(float(-opening * 1.5));
        frame.translate(0, 0, -0.3f);
        frame.scale(1.3333334f, 1.3333334f, 1.3333334f);
        frame.translate(0, 0, -0.5f);
        break;
    case BodyTypes::Crash16:
    case BodyTypes::Crash17:
    case BodyTypes::Crash18:
    case BodyTypes::Crash19:
    case BodyTypes::Ride20:
    case BodyTypes::Ride21:
    case BodyTypes::Splash8:
    case BodyTypes::Splash10:
        frame.rotateX(swing);
        frame.rotateZ(opening);
        break;
    case BodyTypes::HiHat:
        frame.rotateZ(swing);
        frame.rotateX(-swing);
        // The hi-hat's lift falls as opening grows: opening 0 lifts it by 0.05, and opening 5 by
        // 0.
        frame.translate(0, float(0.05 - opening / 100), 0);
        break;
    case BodyTypes::HiHatStand:
        frame.translate(0, 0, 0.3f);
        frame.rotateX(float(-opening * 4.5));
        frame.translate(0, 0, -0.3f);
        break;
    default:
        break;
    }
}

namespace {

QString baseName(const DynaLevel& level)
{
    // Only '/' counts as a separator. With no '/', lastIndexOf gives -1, so the whole string is
    // kept.
    return level.file.mid(level.file.lastIndexOf('/') + 1);
}

} // namespace

void Drum::save(QTextStream& stream, const std::vector<SoundCopy>& sounds, size_t& next) const
{
    // Priority is written directly before the name, with no line break between them, and the
    // reader splits them again. The same holds for hitType and the hit point's name.
    stream << type << "\n" << id << "\n" << priority << name << "\n";
    for (int i = 0; i < 3; ++i)
        stream << translation[i] << "\n" << rotation[i] << "\n" << scale[i] << "\n";
    stream << uint(hitpoints.size()) << "\n";
    for (const auto& hitpoint : hitpoints) {
        stream << hitpoint->hitType << hitpoint->name << "\n"
               << hitpoint->veloToVol << "\n"
               << hitpoint->x << "\n"
               << hitpoint->y << "\n"
               << hitpoint->z << "\n"
               << uint(hitpoint->levels.size()) << "\n";
        for (const auto& level : hitpoint->levels) {
            stream << level->maxVelo << "\n" << level->minVelo << "\n";
            if (level->sndID >= 0) {
                // The ordinal and the copy's name are joined. Ordinal 3 with name "9kick.wav"
                // writes "39kick.wav", and soundName splits it again because it expects "3". next
                // runs across the whole kit, not just this drum.
                stream << uint(next) << sounds[next].name << "\n";
                ++next;
            } else {
                // A level with no sound writes its negative sndID; the reader sees the '-' and
                // reads no name after it.
                stream << level->sndID << "\n";
            }
        }
    }
    stream << uint(children.size()) << "\n";
    for (const Node* child : children)
        static_cast<const Drum*>(child)->save(stream, sounds, next);
}

void Drum::listSounds(std::vector<SoundCopy>& sounds) const
{
    for (const auto& hitpoint : hitpoints)
        for (const auto& level : hitpoint->levels)
            if (level->sndID >= 0)
                sounds.push_back({level->file, baseName(*level)});
    for (const Node* child : children)
        static_cast<const Drum*>(child)->listSounds(sounds);
}

namespace {

bool isSameFile(const QFileInfo& a, const QFileInfo& b)
{
    return a.canonicalFilePath() == b.canonicalFilePath();
}

bool haveSameBytes(const QString& a, const QString& b)
{
    QFile aFile(a), bFile(b);
    if (!aFile.open(QIODevice::ReadOnly) || !bFile.open(QIODevice::ReadOnly))
        return false;
    // Both files are read in matching 64 KiB blocks. The final atEnd check rejects a b that is
    // longer than a.
    while (!aFile.atEnd())
        if (aFile.read(64 * 1024) != bFile.read(64 * 1024))
            return false;
    return bFile.atEnd();
}

bool holdSameSound(const QString& a, const QString& b)
{
    const QFileInfo aInfo(a), bInfo(b);
    if (!aInfo.exists() || !bInfo.exists())
        return false;
    // A missing file never counts as the same. The size check avoids reading files whose lengths
    // differ.
    return isSameFile(aInfo, bInfo) || (aInfo.size() == bInfo.size() && haveSameBytes(a, b));
}

// The copy of the n-th different sound of a name: "snare 2.wav" for the second "snare.wav".
QString numberedName(const QString& name, int n)
{
    const qsizetype dot = name.lastIndexOf('.');
    const qsizetype stemEnd = dot > 0 ? dot : name.size();
    // With dot > 0, a name like ".wav" gets its number at the end (".wav 2"), and "a.b.wav"
    // becomes "a.b 2.wav".
    return name.left(stemEnd) + ' ' + QString::number(n) + name.mid(stemEnd);
}

bool copyFile(QFile& in, const QString& target)
{
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    std::vector<char> block(64 * 1024);
    qint64 got = 0;
    while ((got = in.read(block.data(), qint64(block.size()))) > 0)
        if (out.write(block.data(), got) != got)
            return false;
    // read returns 0 at the end and -1 on error, so only a clean end of input followed by a
    // successful flush counts as done.
    return got == 0 && out.flush();
}

} // namespace

void nameCopies(std::vector<SoundCopy>& sounds, const QString& folder)
{
    const QString folderPath = QDir(folder).canonicalPath();
    // A sound keeps its name only if its source already sits in the folder and its name has no
    // line break. If the folder path can't be resolved, no sound keeps its name.
    const auto staysInFolder = [&folderPath](const SoundCopy& sound) {
        return !folderPath.isEmpty() && sound.name == oneLine(sound.name) &&
               QDir(QFileInfo(sound.source).absolutePath()).canonicalPath() == folderPath;
    };
    QHash<QString, QString> sourceOfName;
    for (const SoundCopy& sound : sounds)
        if (staysInFolder(sound) && !sourceOfName.contains(sound.name))
            sourceOfName.insert(sound.name, sound.source);
    for (SoundCopy& sound : sounds) {
        if (staysInFolder(sound))
            continue;
        const QString fileName = oneLine(sound.name);
        sound.name = fileName;
        // The numbers are always built from the base name. For example, the folder holds
        // snare.wav, and a different /x/snare.wav becomes "snare 2.wav". A /y/snare.wav with the
        // same bytes as /x's then finds "snare 2.wav" and shares it.
        for (int n = 2;; ++n) {
            const auto owner = sourceOfName.constFind(sound.name);
            if (owner == sourceOfName.cend()) {
                sourceOfName.insert(sound.name, sound.source);
                break;
            }
            // A sound gone since it was loaded is the same sound only under the same path.
            if (*owner == sound.source || holdSameSound(*owner, sound.source))
                break;
            sound.name = numberedName(fileName, n);
        }
    }
}

bool copySounds(const std::vector<SoundCopy>& sounds, const QString& folder)
{
    const QDir target(folder);
    std::optional<QTemporaryDir> staging;
    QStringList staged;
    for (const SoundCopy& sound : sounds) {
        // Sounds that share a name are one sound; saving again leaves the copies made alone.
        if (staged.contains(sound.name) || holdSameSound(target.filePath(sound.name), sound.source))
            continue;
        QFile in(sound.source);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        if (!staging)
            staging.emplace(target.filePath(".saving-XXXXXX"));
        if (!staging->isValid() || !copyFile(in, staging->filePath(sound.name)))
            return false;
        staged << sound.name;
    }
    // staged holds names only once staging exists, so dereferencing staging here is sound.
    for (const QString& name : staged) {
        const QByteArray from = QFile::encodeName(staging->filePath(name));
        const QByteArray to = QFile::encodeName(target.filePath(name));
        // rename replaces the old copy in one step; QFile::rename would not replace it.
        if (std::rename(from.constData(), to.constData()) != 0)
            return false;
    }
    return true;
}
