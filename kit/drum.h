#pragma once

#include "kit/hitpoint.h"
#include "scene/glmatrix.h"
#include "scene/node.h"

#include <QTextStream>
#include <memory>
#include <vector>

// A sound file and the name its copy takes in a kit's sound folder.
struct SoundCopy
{
    QString source;
    QString name;
};

// One piece of the kit: drum, cymbal, stand, holder or the chair. Its Node type is the body type,
// its id its index in the kit's list of all drums. Child drums are owned through the Node base;
// hit points are shared with copies of the drum.
class Drum : public Node
{
public:
    Drum();
    // Copies the settings and shares the hit points; the copy has no children.
    Drum(const Drum& other);
    Drum& operator=(const Drum&) = delete;
    ~Drum() override;

    // Resets the animation state and applies the settings of the body type.
    void setupType();
    void addDefaultHitpoints();
    void addHitpoint(const char* name, float x, float y, float z, int hitType, int veloToVol);

    // The drum's own frame: the parent's frame moved and turned by the drum's transform.
    GlMatrix frame(const GlMatrix& parentFrame) const;
    // Recomputes the room position of every hit point of this drum and its subtree; the matrix is
    // the parent's frame.
    void updateHitpointPositions(const GlMatrix& parentFrame);

    // Motion of a struck piece: hit starts it, animatePedal steps pedals and the hi-hat once per
    // beat-clock tick, animateSwing swings and counts down every 50 ms.
    void hit(int velocity, int hitType);
    void animatePedal();
    void animateSwing();

    // Draws the piece on the current matrix, which keeps the piece's transform, then its subtree.
    void drawWithLists(bool bbox, bool hits, bool relate, GLuint listBase) override;

    // Writes this drum's record and those of its subtree. Each level's sound is written as its
    // ordinal among the file's sounds, then the name of its copy in the kit's sound folder:
    // sounds are the file's sounds in order (listSounds, then nameCopies), next the ordinal of
    // the first one this drum writes.
    void save(QTextStream& stream, const std::vector<SoundCopy>& sounds, size_t& next) const;
    // Adds the sound of every level of this drum and its subtree in file order, under its file
    // name.
    void listSounds(std::vector<SoundCopy>& sounds) const;

    float translation[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    bool trX = false, trY = false, trZ = false;
    bool roX = false, roY = false, roZ = false;
    std::vector<std::shared_ptr<Hitpoint>> hitpoints;
    bool selected = false;
    bool canHaveChildren = false;
    int maxChildren = 0;
    int priority = 0;

    // Animation state of a struck piece.
    float swing = 0;
    float opening = 0;
    int frames = 0;
    int strength = 0;
    int animKind = -1;

private:
    void applyMovingPart(GlMatrix& frame) const;
};

// Names the copies of the sounds in the sound folder that a kit is saved into. A sound the folder
// already holds keeps its name there, since other levels may read it. A sound from elsewhere takes
// a name that no other sound of the kit holds in the folder: different sounds of one file name
// get "snare 2.wav", "snare 3.wav"...; the same file, or one with the same bytes, shares a copy. A
// line break or CR in a name becomes a blank, so that the kit file keeps one field a line.
void nameCopies(std::vector<SoundCopy>& sounds, const QString& folder = QString());

// Copies the sounds into the folder of a kit being saved, all or none: the copies are made beside
// the folder's files and take their names only once every one is complete, so a copy that fails
// leaves the folder as it was. A file is never copied onto itself nor onto a copy that already
// holds its bytes; a source that cannot be opened (gone since it was loaded) keeps whatever copy
// the folder already holds.
bool copySounds(const std::vector<SoundCopy>& sounds, const QString& folder);
