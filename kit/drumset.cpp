/*
 * Keeps a kit's two views of its drums in step: rootDrums owns the root pieces, and allDrums lists
 * every drum in pre-order with each id equal to its index. A new child goes in just after its
 * parent's subtree, and then every drum is renumbered.
 */
#include "kit/drumset.h"

#include <algorithm>

namespace {

// In pre-order, a subtree ends at its deepest last child. If P has children A and B, and B has
// child C, the subtree ends at C.
const Drum& lastOfSubtree(const Drum& drum)
{
    if (drum.children.empty())
        return drum;
    return lastOfSubtree(static_cast<const Drum&>(*drum.children.back()));
}

} // namespace

void DrumSet::addRootDrum(Drum* drum)
{
    rootDrums.emplace_back(drum);
    allDrums.push_back(drum);
}

void DrumSet::addDrum(Drum* drum)
{
    allDrums.push_back(drum);
}

void DrumSet::addChildDrum(Drum& parent, Drum* child)
{
    const auto last = std::find(allDrums.begin(), allDrums.end(), &lastOfSubtree(parent));
    // If the parent isn't listed, the child is appended at the end.
    allDrums.insert(last == allDrums.end() ? last : last + 1, child);
    parent.addChild(child);
    numberDrums();
}

void DrumSet::numberDrums()
{
    for (std::size_t i = 0; i < allDrums.size(); ++i)
        allDrums[i]->id = int(i);
}

void DrumSet::updateHitpointPositions()
{
    // Each root starts from a default GlMatrix.
    for (const auto& drum : rootDrums)
        drum->updateHitpointPositions(GlMatrix());
}
