/*
 * Builds hit points and keeps their velocity layers as DynaLevel objects the point owns. Every
 * constructor but the copy one starts the point with one layer spanning velocities 1 to 127, with
 * sound number -1 and the file " ". The copy constructor clones the source's layers one by one
 * instead. updateWorldPosition turns the drum's matrix into the point's room coordinates.
 */
#include "kit/hitpoint.h"

Hitpoint::Hitpoint()
{
    addDynaLevel(" ", -1, 127, 1);
}

Hitpoint::Hitpoint(const char* name, float x, float y, float z, int hitType, int veloToVol)
    : Hitpoint(QString::fromLocal8Bit(name), x, y, z, hitType, veloToVol)
{
}

Hitpoint::Hitpoint(const QString& name, float x, float y, float z, int hitType, int veloToVol)
    : name(name), x(x), y(y), z(z), veloToVol(veloToVol), hitType(hitType)
{
    addDynaLevel(" ", -1, 127, 1);
}

Hitpoint::Hitpoint(const Hitpoint& other)
    : name(other.name), x(other.x), y(other.y), z(other.z), veloToVol(other.veloToVol),
      hitType(other.hitType), selected(other.selected), worldX(other.worldX), worldY(other.worldY),
      worldZ(other.worldZ), identity(other.identity), loadPlace(other.loadPlace)
{
    // This constructor does not delegate, so no default layer is added before the clones; the copy
    // holds exactly as many layers as the source.
    for (const auto& level : other.levels)
        levels.push_back(std::make_unique<DynaLevel>(*level));
}

void Hitpoint::takePlaceOf(const Hitpoint& replaced)
{
    // Only identity and loadPlace pass over; the name, position and layers of this point stay as
    // they were.
    identity = replaced.identity;
    loadPlace = replaced.loadPlace;
}

void Hitpoint::addDynaLevel(const char* file, int sndID, int maxVelo, int minVelo)
{
    addDynaLevel(QString::fromLocal8Bit(file), sndID, maxVelo, minVelo);
}

void Hitpoint::addDynaLevel(const QString& file, int sndID, int maxVelo, int minVelo)
{
    levels.push_back(std::make_unique<DynaLevel>(file, sndID, maxVelo, minVelo));
}

void Hitpoint::updateWorldPosition(GlMatrix& matrix)
{
    matrix.translate(x, y, z);
    worldX = matrix.translationX();
    worldY = matrix.translationY();
    worldZ = matrix.translationZ();
}
