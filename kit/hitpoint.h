#pragma once

#include "kit/dynalevel.h"
#include "kit/identity.h"
#include "scene/glmatrix.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// Where a kit file holds a hit point: its place among the file's hit points, and a stamp of when
// that was known, so that a later write of the file can outdate it.
struct FilePlace
{
    int place;
    std::uint64_t stamp;
};

// The kit files that hold a hit point, by their canonical paths: the file it was read from and
// the files it was written to.
using FilePlaces = QHash<QString, FilePlace>;

// A strike point of a drum, in the drum's frame, with its velocity layers.
class Hitpoint
{
public:
    // Hit types, as offered by the hit-point panel.
    enum HitType
    {
        ByEnd = 0,
        ByEdge = 1,
        RightFoot = 2,
        LeftFoot = 3,
        HiHatClosed = 4,
        HiHatOpen = 5
    };

    Hitpoint();
    Hitpoint(const char* name, float x, float y, float z, int hitType, int veloToVol);
    Hitpoint(const QString& name, float x, float y, float z, int hitType, int veloToVol);
    // A copy owns new copies of exactly the source's levels and is the same hit point: it keeps
    // the identity and shares the file places, as the copies that edited hit points come back in
    // must.
    Hitpoint(const Hitpoint& other);
    Hitpoint& operator=(const Hitpoint&) = delete;

    void addDynaLevel(const char* file, int sndID, int maxVelo, int minVelo);
    void addDynaLevel(const QString& file, int sndID, int maxVelo, int minVelo);
    // Translates the matrix (the drum's frame) to this point and stores the result's translation
    // as the point's room position; the matrix keeps the translation.
    void updateWorldPosition(GlMatrix& matrix);
    // A hit point that replaces another (a drum given another body type) takes over its song rows.
    void takePlaceOf(const Hitpoint& replaced);
    // The green cross that marks the point while its drum is selected.
    void drawMarker();

    QString name;
    float x = 0, y = 0, z = 0;
    int veloToVol = 50;
    int hitType = ByEnd;
    bool selected = false;
    std::vector<std::unique_ptr<DynaLevel>> levels;
    float worldX = 0, worldY = 0, worldZ = 0;
    std::uint64_t identity = newIdentity();
    // Shared by every copy, so that a save made through one copy is known to all of them.
    std::shared_ptr<FilePlaces> filePlaces = std::make_shared<FilePlaces>();
    int loadPlace = -1; // its place in the kit as that was loaded; -1 for one made since
};
