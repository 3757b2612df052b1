/*
 * A drum-kit song editor panel: it builds a fixed 200×400 form of kit, song, pattern and transport
 * controls, wires them to slots, and keeps a song whose pattern rows, mute, solo and volume
 * vectors line up one to one with the kit's hit points (the tracks). Loading a kit or song goes
 * through readKit or songLoad, then refreshTracks or takeSong realign the rows, and refreshPat
 * emits one refresh per grid cell. Grid presses come back through pressed, which enters or erases
 * notes. Playback is driven from outside through nextBeat: every ticksPerStep calls playStep
 * advances currentBeat and emits four events built by collectNotes.
 */
#include "songeditor/dreditwidget.h"

#include "common/dialogs.h"
#include "common/panellook.h"
#include "kit/bodytypes.h"
#include "kit/drumsetfile.h"
#include "playback/beattiming.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Lengths outside 1..32 (a damaged song file) must not let the step leave a track's cells.
int playedLength(const Pattern& pattern)
{
    // For example, a stored length of 0 plays as 1 step and one above Pattern::maxLength plays as
    // that maximum, so currentBeat always stays inside the cells.
    return std::clamp(pattern.length, 1, Pattern::maxLength);
}

// Only offsets that fit an int are truncated; anything else (NaN, huge values from a damaged
// file) counts as none.
int truncatedOffset(float offset)
{
    // The negated comparison also catches NaN, since every comparison with NaN is false, and it
    // catches both infinities; 2147483648 is 2^31, the first value past the int range.
    if (!(std::fabs(offset) < 2147483648.0f))
        return 0;
    // The conversion truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
    return int(offset);
}

// The hi-hat and its pedal count as one kind, so refused allows only one of them in a step.
bool isHiHat(int type)
{
    return type == BodyTypes::HiHat || type == BodyTypes::HiHatStand;
}

// A step plays two notes by hand, one by each foot: a note travels in the event of the limb that
// its drum's body type names.
enum Limb
{
    Hands,
    RightFoot,
    LeftFoot
};
// Indexed by Limb: two hand notes, one right-foot and one left-foot note per step, which are the
// four events that collectNotes fills (e1 and e2 by hand, e4 right foot, e3 left foot).
constexpr int notesPerStep[] = {2, 1, 1};

// Kick goes to the right foot and the hi-hat stand to the left; every other body type, the hi-hat
// itself included, is played by hand.
Limb playingLimb(int bodyType)
{
    if (bodyType == BodyTypes::Kick)
        return RightFoot;
    return bodyType == BodyTypes::HiHatStand ? LeftFoot : Hands;
}

// The offsets that the offset selector's entries give, in 4/4 and in 3/4.
constexpr float offsetsInFour[] = {0.0f, 0.333f, -0.333f};
// enterNote picks from these by offsetIndex, checking the index against each array's size first.
constexpr float offsetsInThree[] = {0.0f, 0.5f};

// A button whose face is an image of its own size.
QPushButton* addImageButton(QWidget* parent, const char* name, const QIcon& face,
                            const QRect& geometry)
{
    auto* button = PanelLook::place(new QPushButton(parent), name, geometry);
    button->setIcon(face);
    // The icon takes the button's full size and the flat style draws no frame, so only the image
    // shows.
    button->setIconSize(geometry.size());
    button->setFlat(true);
    return button;
}

QComboBox* addCombo(QWidget* parent, const char* name, const QRect& geometry,
                    const QStringList& entries)
{
    auto* combo = PanelLook::place(new QComboBox(parent), name, geometry);
    combo->addItems(entries);
    return combo;
}

// A separator: a light line over a dark one.
void addSeparator(QWidget* parent, int y, int darkHeight)
{
    // Each frame is parented to the given widget, so Qt deletes it with the form.
    const auto line = [parent](const QRect& geometry, const QColor& colour) {
        auto* frame = new QFrame(parent);
        frame->setGeometry(geometry);
        frame->setPalette(QPalette(colour));
        frame->setAutoFillBackground(true);
    };
    // The light line is two pixels tall at y and the dark one lies directly under it, darkHeight
    // pixels tall.
    line({2, y, 196, 2}, PanelLook::etchLight);
    line({2, y + 2, 196, darkHeight}, PanelLook::etchDark);
}

// A three-digit number display: amber on charcoal, as the grid's bar marks on its cells.
QLCDNumber* addDisplay(QWidget* parent, const char* name)
{
    // Three digits hold any pattern or step number that showPlayPosition displays.
    auto* display = new QLCDNumber(3, parent);
    display->setObjectName(name);
    display->setMaximumWidth(45);
    display->setSegmentStyle(QLCDNumber::Flat);
    display->setFrameShape(QFrame::Panel);
    display->setFrameShadow(QFrame::Sunken);
    QPalette palette = display->palette();
    palette.setColor(QPalette::Window, QColor(34, 34, 38));
    palette.setColor(QPalette::WindowText, QColor(240, 172, 48));
    display->setPalette(palette);
    display->setAutoFillBackground(true);
    return display;
}

// The order matches offsetsInFour; rythmSlot refills the selector with these when switching back
// to 4/4.
const QStringList offsetEntriesInFour = {"0", "+1/3", "-1/3"};

// Row t becomes the row that stood at sources[t], or fresh where that is -1 or missing.
template <typename Row>
void reorder(std::vector<Row>& rows, const std::vector<int>& sources, const Row& fresh)
{
    // Every slot starts as fresh, so a source of -1 or past the end stays fresh. For example, rows
    // {A,B,C} with sources {2,-1,0} become {C,fresh,A}, and the result always has sources.size()
    // rows.
    std::vector<Row> moved(sources.size(), fresh);
    for (std::size_t t = 0; t < sources.size(); ++t)
        if (sources[t] >= 0 && std::size_t(sources[t]) < rows.size())
            moved[t] = rows[std::size_t(sources[t])];
    rows = std::move(moved);
}

} // namespace

// buildForm must come first, since connectForm and patAddSlot use its widgets; patAddSlot gives
// the song a first pattern so that currentPattern names one.
DreditWidget::DreditWidget(QWidget* parent) : QWidget(parent)
{
    buildForm();
    connectForm();
    patAddSlot();
}

void DreditWidget::buildForm()
{
    setObjectName("Form1");
    setWindowTitle("Form1");
    setFixedSize(200, 400);
    PanelLook::applyTextures(this);

    // The frame is kept so that applyFrameFont can set its font again after a font change.
    QFrame* form = dreditWidget =
        PanelLook::place(new QFrame(this), "dreditWidget", {0, 0, 200, 400});
    form->setFrameShape(QFrame::WinPanel);
    form->setFrameShadow(QFrame::Raised);

    drsetLabel = PanelLook::title(form, "drsetLabel", "Drumset", {10, 9, 100, 20}, 10);
    drsetLoadButton = PanelLook::button(form, "drsetLoadButton", "Load", {90, 7, 80, 21});
    PanelLook::label(form, "drsetNameLabel", "Name", {10, 32, 30, 21});
    PanelLook::label(form, "drsetInfoLabel", " Info", {10, 57, 30, 21});
    PanelLook::label(form, "drsetVersionLabel", "Version", {10, 82, 40, 21});
    drsetNameLineEdit =
        PanelLook::place(new QLineEdit(form), "drsetNameLineEdit", {40, 32, 150, 20});
    drsetInfoLineEdit =
        PanelLook::place(new QLineEdit(form), "drsetInfoLineEdit", {40, 57, 150, 20});
    drsetVersionLineEdit =
        PanelLook::place(new QLineEdit(form), "drsetVersionLineEdit", {50, 82, 130, 20});
    // The kit's name, info and version only change by loading a kit, so the fields are read-only.
    for (QLineEdit* edit : {drsetNameLineEdit, drsetInfoLineEdit, drsetVersionLineEdit})
        edit->setReadOnly(true);
    PanelLook::picture(form, "drsetLine1", "Textures/hline111.bmp", {10, 107, 181, 20});

    PanelLook::title(form, "songLabel", "Song", {10, 130, 100, 20}, 10);
    songNewButton = PanelLook::button(form, "songNewButton", "New", {70, 130, 40, 21});
    songLoadButton = PanelLook::button(form, "songLoadButton", "Load", {110, 130, 40, 21});
    songSaveButton = PanelLook::button(form, "songSaveButton", "Save", {150, 130, 40, 21});
    PanelLook::picture(form, "drsetLine2", "Textures/hline111.bmp", {10, 154, 181, 20});

    PanelLook::title(form, "patLabel", "Patern", {10, 170, 100, 21}, 10);
    patCombo = PanelLook::place(new QComboBox(form), "patCombo", {55, 170, 50, 21});
    PanelLook::label(form, "patLenLabel", "Lenght", {115, 170, 40, 21});
    patLenSpin =
        PanelLook::spinBox(form, "patLenSpin", {155, 170, 35, 21}, 1, Pattern::maxLength, 32);
    patRemButton = PanelLook::button(form, "patRemButton", "Remove", {10, 200, 80, 21});
    patCopyButton = PanelLook::button(form, "patCopyButton", "Copy", {110, 200, 80, 21});
    patAddButton = PanelLook::button(form, "patAddButton", "Add", {10, 221, 80, 21});
    patPasteButton = PanelLook::button(form, "patPasteButton", "Paste", {110, 221, 80, 21});

    PanelLook::label(form, "tempoLabel", "BPM", {10, 250, 40, 21});
    tempoSpin = PanelLook::spinBox(form, "tempoSpin", {45, 250, 45, 21}, 1, 240, 120);
    PanelLook::label(form, "rytLabel", "Rythm", {100, 250, 40, 21});
    rytCombo = addCombo(form, "rytCombo", {140, 250, 50, 21}, {"4/4", "3/4"});
    PanelLook::label(form, "veloLabel", "Velo", {10, 280, 40, 21});
    veloSpin = PanelLook::spinBox(form, "veloSpin", {45, 280, 45, 21}, 1, 127, 100);
    PanelLook::label(form, "offsetLabel", "Offset", {100, 280, 40, 21});
    offsetCombo = addCombo(form, "offsetCombo", {140, 280, 50, 21}, offsetEntriesInFour);

    insertButton = addImageButton(form, "insertButton",
                                  PanelLook::toggleFace("Textures/insert1.bmp"), {10, 310, 80, 21});
    eraseButton = addImageButton(form, "eraseButton", PanelLook::toggleFace("Textures/erase1.bmp"),
                                 {110, 310, 80, 21});
    // The two toggles are kept exclusive by insertSlot and eraseSlot, which check one and uncheck
    // the other; insert starts checked.
    for (QPushButton* toggle : {insertButton, eraseButton})
        toggle->setCheckable(true);
    insertButton->setChecked(true);

    addSeparator(form, 342, 1);
    // This row shows the playing pattern and step, with stretches spacing the labels and displays
    // evenly.
    auto* position = PanelLook::place(new QWidget(form), "", {2, 345, 196, 27});
    position->setFont(PanelLook::titleFont(10));
    auto* row = new QHBoxLayout(position);
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(5);
    auto* patNumLabel = new QLabel("Patern", position);
    patNumLabel->setObjectName("patNumLabel");
    patNumLabel->setMaximumWidth(45);
    row->addWidget(patNumLabel);
    row->addStretch();
    row->addWidget(patNumLCD = addDisplay(position, "patNumLCD"));
    row->addStretch();
    auto* beatNumLabel = new QLabel("Beat", position);
    beatNumLabel->setObjectName("beatNumLabel");
    row->addWidget(beatNumLabel);
    row->addStretch();
    row->addWidget(beatNumLCD = addDisplay(position, "beatNumLCD"));
    addSeparator(form, 372, 2);

    playSongButton = addImageButton(
        form, "playSongButton", QIcon(PanelLook::image("Textures/plsng2.bmp")), {1, 376, 66, 23});
    playPatButton = addImageButton(
        form, "playPatButton", QIcon(PanelLook::image("Textures/plpat2.bmp")), {67, 376, 66, 23});
    stopButton = addImageButton(form, "stopButton", QIcon(PanelLook::image("Textures/stop2.bmp")),
                                {133, 376, 66, 23});
    // The font is set after all children exist, so they take it from the frame.
    applyFrameFont();
}

void DreditWidget::connectForm()
{
    // qOverload<> picks the drsetLoad that asks for a file, not the one taking a path.
    connect(drsetLoadButton, &QPushButton::clicked, this, qOverload<>(&DreditWidget::drsetLoad));
    connect(songLoadButton, &QPushButton::clicked, this, &DreditWidget::songLoad);
    connect(songSaveButton, &QPushButton::clicked, this, &DreditWidget::songSave);
    connect(songNewButton, &QPushButton::clicked, this, &DreditWidget::songNew);
    connect(patAddButton, &QPushButton::clicked, this, &DreditWidget::patAddSlot);
    connect(patRemButton, &QPushButton::clicked, this, &DreditWidget::patRemSlot);
    connect(patCopyButton, &QPushButton::clicked, this, &DreditWidget::patCopySlot);
    connect(patPasteButton, &QPushButton::clicked, this, &DreditWidget::patPasteSlot);
    // valueChanged fires on setValue from code as well, so updateAll's setValue calls run these
    // slots too; showPatternControls blocks the length box's signals for that reason.
    connect(patLenSpin, &QSpinBox::valueChanged, this, &DreditWidget::patLenSlot);
    connect(veloSpin, &QSpinBox::valueChanged, this, &DreditWidget::veloSlot);
    connect(tempoSpin, &QSpinBox::valueChanged, this, &DreditWidget::bpmSlot);
    // activated fires only on a user's choice, so setCurrentIndex in updateAll does not re-enter
    // these slots.
    connect(patCombo, &QComboBox::activated, this, &DreditWidget::patSelSlot);
    connect(offsetCombo, &QComboBox::activated, this, &DreditWidget::offsetSlot);
    connect(rytCombo, &QComboBox::activated, this, &DreditWidget::rythmSlot);
    connect(insertButton, &QPushButton::clicked, this, &DreditWidget::insertSlot);
    connect(eraseButton, &QPushButton::clicked, this, &DreditWidget::eraseSlot);
    connect(playSongButton, &QPushButton::clicked, this, &DreditWidget::playSngSlot);
    connect(playPatButton, &QPushButton::clicked, this, &DreditWidget::playPatSlot);
    connect(stopButton, &QPushButton::clicked, this, &DreditWidget::stopSlot);
}

void DreditWidget::applyFrameFont()
{
    dreditWidget->setFont(PanelLook::bodyFont());
}

void DreditWidget::changeEvent(QEvent* event)
{
    // A font change on the panel resets the frame's body font and gives the kit title its 12-point
    // title font.
    if (event->type() == QEvent::FontChange) {
        applyFrameFont();
        drsetLabel->setFont(PanelLook::titleFont(12));
    }
    QWidget::changeEvent(event);
}

void DreditWidget::updateAll()
{
    const auto show = [](QLineEdit* edit, const QString& text) {
        edit->setText(text);
        edit->setCursorPosition(0); // a long text is read from its start
    };
    show(drsetNameLineEdit, drumSet.name);
    show(drsetInfoLineEdit, drumSet.info);
    show(drsetVersionLineEdit, drumSet.version);
    // The selector is rebuilt every time, with one entry per pattern numbered from 0.
    patCombo->clear();
    const Pattern* pattern = shownPattern();
    if (!pattern) {
        // Without a shown pattern the value is clamped to the box's minimum of 1; patLenSlot then
        // finds no pattern and changes nothing.
        patLenSpin->setValue(0);
        return;
    }
    for (int i = 0; i < int(song.patterns.size()); ++i)
        patCombo->addItem(QString::number(i));
    showPatternControls(*pattern);
    veloSpin->setValue(velocity);
    tempoSpin->setValue(bpm);
    rytCombo->setCurrentIndex(rhythmIndex);
    // offsetIndex can exceed the entries the selector now holds (one in 3/4); the selector's index
    // is then left as it is.
    if (offsetIndex < offsetCombo->count())
        offsetCombo->setCurrentIndex(offsetIndex);
    showPlayPosition();
}

// The selector and the length box name the pattern that edits go to. Showing a length changes no
// pattern: the spin box would report it, and lowering its maximum clamps the value.
void DreditWidget::showPatternControls(const Pattern& pattern)
{
    patCombo->setCurrentIndex(currentPattern);
    const QSignalBlocker quiet(patLenSpin);
    // The maximum is rhythm × 8: 32 steps in 4/4 and 24 in 3/4, as patAddSlot makes new patterns.
    patLenSpin->setMaximum(rhythmIndex == 0 ? 32 : 24);
    patLenSpin->setValue(pattern.length);
}

// Every row goes with its hit point (rowSources); a hit point without one gets an empty row.
void DreditWidget::refreshTracks()
{
    // The old tracks are kept for rowSources, which matches the new tracks against their
    // identities.
    const std::vector<TrackRef> previous = std::move(tracks);
    emit clearTracks();
    tracks.clear();
    for (std::size_t d = 0; d < drumSet.allDrums.size(); ++d) {
        const auto& hitpoints = drumSet.allDrums[d]->hitpoints;
        for (std::size_t h = 0; h < hitpoints.size(); ++h) {
            emit addTrack(hitpoints[h]->name);
            // Tracks run drum by drum, then hit point by hit point, so track t is the t-th hit
            // point of the kit in that order.
            tracks.emplace_back(int(d), int(h), *hitpoints[h]);
        }
    }
    trackCount = int(tracks.size());
    // takeRows sets song.tracks to the new count and resizes muted, soloed and volume to
    // trackCount before the strips are told.
    takeRows(rowSources(previous));
    // The kit's identity is recorded so that the next refresh can tell the same kit edited from a
    // different one.
    tracksKit = drumSet.identity;
    // A soloed track that was dropped or reset must not keep every other track silent.
    soloCount = int(std::count(soloed.begin(), soloed.end(), true));
    tellStrips();
    song.setTracks(trackCount, rhythm);
    refreshPat();
}

// The row that each track takes from the previous ones, -1 for a new, empty row. A kit that holds
// hit points of the rows (the same kit edited, or any file read that holds them) keeps each row
// with its hit point. A kit that has nothing of the rows takes them by its places as it was
// loaded, and one made new, as they stand.
std::vector<int> DreditWidget::rowSources(const std::vector<TrackRef>& previous) const
{
    // emplace keeps the first track for an identity that appears twice.
    std::unordered_map<std::uint64_t, int> byIdentity;
    for (std::size_t t = 0; t < previous.size(); ++t)
        byIdentity.emplace(previous[t].identity, int(t));
    std::vector<int> sources;
    for (const TrackRef& track : tracks) {
        const auto row = byIdentity.find(track.identity);
        sources.push_back(row == byIdentity.end() ? -1 : row->second);
    }
    // For example, the same kit with one hit point added keeps every old row and gives the new
    // track -1, an empty row.
    if (drumSet.identity == tracksKit ||
        std::any_of(sources.begin(), sources.end(), [](int row) { return row >= 0; }))
        return sources;
    const bool loaded = std::any_of(tracks.begin(), tracks.end(),
                                    [](const TrackRef& track) { return track.loadPlace >= 0; });
    for (std::size_t t = 0; t < tracks.size(); ++t)
        sources[t] = loaded ? tracks[t].loadPlace : int(t);
    return sources;
}

// Row t of every pattern, the copied one, and the strips becomes the row that stood at sources[t].
void DreditWidget::takeRows(const std::vector<int>& sources)
{
    // The same mapping goes to every pattern, the clipboard pattern and the strip state, so all
    // stay aligned with the tracks.
    for (Pattern& pattern : song.patterns)
        reorder(pattern.cells, sources, Pattern::Track{});
    if (clipboard)
        reorder(clipboard->cells, sources, Pattern::Track{});
    reorder(muted, sources, false);
    reorder(soloed, sources, false);
    reorder(volume, sources, 100);
    song.tracks = trackCount;
}

// The new strips start unchecked at full volume; they show what the panel holds instead.
void DreditWidget::tellStrips()
{
    // muted, soloed and volume hold trackCount entries after takeRows or songNew.
    for (int t = 0; t < trackCount; ++t)
        emit setMuteSoloVol(t, muted[t], soloed[t], volume[t]);
}

Pattern* DreditWidget::shownPattern()
{
    if (currentPattern < 0 || currentPattern >= int(song.patterns.size()))
        return nullptr;
    return &song.patterns[size_t(currentPattern)];
}

void DreditWidget::refreshPat()
{
    // The beats are sent even without a pattern, so the grid follows the rhythm.
    emit setBeats(rhythm);
    const Pattern* pattern = shownPattern();
    if (!pattern)
        return;
    emit setLenght(pattern->length);
    // Cells at or past the pattern's length go out with velocity -1; with a length of 24, cells 24
    // to 31 get it.
    const int rows = std::min(song.tracks, int(pattern->cells.size()));
    for (int t = 0; t < rows; ++t) {
        for (int c = 0; c < Pattern::maxLength; ++c) {
            if (c < pattern->length)
                emit refresh(c, t, pattern->cells[t][c].velocity, pattern->cells[t][c].offset);
            else
                emit refresh(c, t, -1, 0.0f);
        }
    }
}

const Drum* DreditWidget::drumOf(int track) const
{
    // Both indices are checked because the kit can change under the stored tracks.
    if (track < 0 || track >= int(tracks.size()))
        return nullptr;
    const int drum = tracks[size_t(track)].drum;
    if (drum < 0 || drum >= int(drumSet.allDrums.size()))
        return nullptr;
    return drumSet.allDrums[size_t(drum)];
}

const Hitpoint* DreditWidget::hitpointOf(int track) const
{
    const Drum* drum = drumOf(track);
    if (!drum)
        return nullptr;
    const int hitpoint = tracks[size_t(track)].hitpoint;
    if (hitpoint < 0 || hitpoint >= int(drum->hitpoints.size()))
        return nullptr;
    // The hit points are held by owning pointers; the caller gets a plain pointer into the kit.
    return drum->hitpoints[size_t(hitpoint)].get();
}

void DreditWidget::pressed(int cell, int track)
{
    Pattern* pattern = shownPattern();
    // The cell must lie within both the pattern's length and Pattern::maxLength.
    if (!pattern || track < 0 || track >= int(pattern->cells.size()) || cell < 0 ||
        cell >= pattern->length || cell >= Pattern::maxLength)
        return;
    if (insertMode) {
        enterNote(*pattern, cell, track);
        return;
    }
    // In erase mode the cell goes back to a default Beat and the grid shows velocity 0.
    pattern->cells[size_t(track)][size_t(cell)] = Beat();
    emit refresh(cell, track, 0, 0.0f);
}

// A step holds at most one hi-hat note (hi-hat or pedal), one note per drum, and only the notes
// its events carry: an accepted note is never dropped when the step plays.
bool DreditWidget::refused(const Pattern& pattern, int cell, int track) const
{
    // Precondition: the track has a drum; enterNote calls this only after hitpointOf succeeded.
    const Drum& drum = *drumOf(track);
    const Limb playedBy = playingLimb(drum.type);
    int hiHats = 0, playedAlike = 0;
    bool sameDrum = false;
    const int rows = std::min(int(tracks.size()), int(pattern.cells.size()));
    for (int t = 0; t < rows; ++t) {
        // Only other tracks with a hit point and a note in this cell count.
        if (t == track || !hitpointOf(t) || pattern.cells[size_t(t)][size_t(cell)].velocity <= 0)
            continue;
        hiHats += isHiHat(drumOf(t)->type);
        sameDrum = sameDrum || tracks[size_t(t)].drum == tracks[size_t(track)].drum;
        playedAlike += playingLimb(drumOf(t)->type) == playedBy;
    }
    if (isHiHat(drum.type) && hiHats > 0)
        return true;
    // For example, with a snare and a tom already in the step, a third hand note gives playedAlike
    // 2 ≥ 2 and is refused; a second kick-type note gives 1 ≥ 1. A second hit point of the same
    // drum is always refused.
    return sameDrum || playedAlike >= notesPerStep[playedBy];
}

void DreditWidget::enterNote(Pattern& pattern, int cell, int track)
{
    const Hitpoint* hitpoint = hitpointOf(track);
    if (!hitpoint)
        return; // the track has no drum in this kit
    Beat& beat = pattern.cells[size_t(track)][size_t(cell)];
    if (refused(pattern, cell, track)) {
        // The refresh repeats the cell's old values so the grid undoes its own display of the
        // press; a UI sound marks the refusal.
        emit refresh(cell, track, beat.velocity, beat.offset);
        emit playUISound(uiSound);
        return;
    }
    // A fresh note takes the velocity box's value; each further press lowers it by 20 and wraps
    // below 1 by adding 127: 100, 80, 60, 40, 20, then 0 becomes 127.
    if (beat.velocity == 0) {
        beat.velocity = velocity;
    } else {
        beat.velocity -= 20;
        if (beat.velocity < 1)
            beat.velocity += 127;
    }
    // An offset index outside the current rhythm's array leaves the cell's offset as it was.
    if (rhythmIndex == 0 && offsetIndex >= 0 && offsetIndex < 3)
        beat.offset = offsetsInFour[offsetIndex];
    else if (rhythmIndex == 1 && offsetIndex >= 0 && offsetIndex < 2)
        beat.offset = offsetsInThree[offsetIndex];

    // The preview plays the hit point's first level, or -1 when it has none.
    const int sound = hitpoint->levels.empty() ? -1 : hitpoint->levels.front()->sndID;
    const int trackVolume = track < int(volume.size()) ? volume[size_t(track)] : 100;
    // The track volume scales the preview with integer division: velocity 80 at volume 50 plays at
    // 40.
    emit playSound(sound, beat.velocity * trackVolume / 100);
    emit refresh(cell, track, beat.velocity, beat.offset);
}

void DreditWidget::drsetLoad()
{
    // A cancelled dialog gives an empty path and reads nothing, but the kit is still sent and the
    // panel refreshed.
    const QString path = Dialogs::getOpenFileName(nullptr, QString(), "*.set", "Load drumset");
    if (!path.isEmpty() && !readKit(path))
        Dialogs::about(this, "Cannot load file", path);
    emit sendSet(&drumSet);
    updateAll();
}

int DreditWidget::drsetLoad(const QString& path)
{
    // Returns -1 for an empty path or a file that is no kit and 0 once the kit is loaded and
    // shown.
    if (path.isEmpty() || !readKit(path))
        return -1;
    emit sendSet(&drumSet);
    updateAll();
    return 0;
}

// A new kit brings new tracks and an empty one-pattern song for them. Only a file that opens as a
// kit replaces the one the panel has (a pipe or a folder is no kit file and is not read).
bool DreditWidget::readKit(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    // The callback emits addSound for each sound file the reader names.
    DrumSetReader reader(path, soundCounter, drumCounter,
                         [this](const QString& file) { emit addSound(file); });
    if (!reader.opensAsKit())
        return false;
    // The old kit's sounds and state are dropped only now, after the file is known to open as a
    // kit.
    emit soundClear();
    soundCounter = 0;
    drumSet = DrumSet();
    drumSet.path = path;
    trackCount = 0;
    reader.read(drumSet);
    // refreshTracks must run before the song is built, since Song takes trackCount from it; the
    // new song then replaces the realigned one.
    refreshTracks();
    song = Song(trackCount, 1, bpm, rhythm);
    patCombo->clear();
    patCombo->addItem("0");
    currentPattern = 0;
    currentBeat = 0;
    refreshPat();
    return true;
}

bool DreditWidget::drsetSave(const QString& path)
{
    return DrumSetFile::write(drumSet, path);
}

void DreditWidget::songSave()
{
    // With no pattern shown (after a song failed to load) nothing is saved.
    if (currentPattern < 0)
        return;
    QString path = Dialogs::getSaveFileName(nullptr, QString(), "*.sng", "Save song");
    if (path.isEmpty())
        return;
    path = SongFile::withExtension(path);
    // Answer 0 saves the kit beside the song, 1 stores only its path, and 2 or a closed dialog
    // cancels.
    const int mode =
        Dialogs::question(nullptr, "Save song",
                          "Do you want to save song with drumset together or only with path to it",
                          {"With drumset", "Only with path", "Storno"}, 0, 2);
    if (mode != 0 && mode != 1)
        return;
    // A song saved with the path alone must name the file of the kit it plays, and that file must
    // give every row its hit point.
    if (mode == 1 && drumSet.path.isEmpty()) {
        Dialogs::about(this, "Save song", "Drumset has no file, save song with drumset together");
        return;
    }
    if (mode == 1 && !DrumSetFile::givesBack(drumSet)) {
        Dialogs::about(this, "Save song", "Drumset was changed, save song with drumset together");
        return;
    }
    // The kit goes first: when it cannot be written, the song is not touched either.
    const QString kitPath = SongFile::kitBeside(path);
    if (mode == 0 && !drsetSave(kitPath)) {
        Dialogs::about(this, "Cannot save file", kitPath);
        return;
    }
    // The stored song carries the mode, so loading knows whether to read a kit.
    const StoredSong stored{mode, drumSet.path, song, soloCount, muted, soloed, volume};
    if (!SongFile::write(stored, path))
        Dialogs::about(this, "Cannot save file", path);
}

void DreditWidget::songLoad()
{
    const QString path = Dialogs::getOpenFileName(nullptr, QString(), "*.sng", "Load song");
    if (path.isEmpty())
        return;
    // Nothing changes before the file is known to hold a song.
    std::optional<StoredSong> stored;
    if (QFileInfo(path).isFile())
        stored = SongFile::read(path);
    if (!stored) {
        Dialogs::about(this, "Cannot load file!", path);
        return;
    }
    // The old song goes only after the file read succeeded; currentPattern stays -1 until takeSong
    // sets it.
    song = Song();
    patCombo->clear();
    currentPattern = -1;
    currentBeat = 0;
    // A kit that fails to load is reported, yet the song is still taken, fitted to the tracks the
    // panel has.
    if (stored->loadsKit() && drsetLoad(stored->kitPath) == -1)
        Dialogs::about(this, "Switching to Drumset Editor", "Cannot load file " + stored->kitPath);
    takeSong(std::move(*stored));
}

// A song saved for a kit that has since gained or lost hit points plays and edits only the tracks
// that the kit has now.
void DreditWidget::takeSong(StoredSong stored)
{
    // The song is fitted to the current trackCount before its rows and strip state are taken.
    stored.fitTracks(trackCount);
    song = std::move(stored.song);
    bpm = int(song.tempo);
    rhythm = song.rhythm;
    // A rhythm of 4 selects 4/4 (index 0); any other value selects 3/4.
    rhythmIndex = rhythm == 4 ? 0 : 1;
    muted = std::move(stored.mute);
    soloed = std::move(stored.solo);
    volume = std::move(stored.volume);
    soloCount = stored.soloCount;
    tellStrips();
    // The first pattern is shown after a load.
    currentPattern = 0;
    refreshPat();
    updateAll();
}

void DreditWidget::songNew()
{
    song = Song(trackCount, 1, bpm, rhythm);
    patCombo->clear();
    patCombo->addItem("0");
    currentPattern = 0;
    currentBeat = 0;
    // A new song starts every strip unmuted, not soloed and at volume 100.
    muted.assign(size_t(trackCount), false);
    soloed.assign(size_t(trackCount), false);
    volume.assign(size_t(trackCount), 100);
    soloCount = 0;
    tellStrips();
    refreshPat();
    updateAll();
}

void DreditWidget::veloSlot(int value)
{
    velocity = value;
}

void DreditWidget::offsetSlot(int index)
{
    offsetIndex = index;
}

void DreditWidget::rythmSlot(int index)
{
    // Index 0 gives 4/4 with three offsets and 32 steps at most; index 1 gives 3/4 with only the
    // zero offset and 24 steps.
    if (index == 0) {
        rhythmIndex = 0;
        offsetCombo->clear();
        offsetCombo->addItems(offsetEntriesInFour);
        patLenSpin->setMaximum(32);
        rhythm = 4;
    } else if (index == 1) {
        rhythmIndex = 1;
        offsetCombo->clear();
        offsetCombo->addItem("0");
        rhythm = 3;
        patLenSpin->setMaximum(24);
    }
    offsetCombo->setCurrentIndex(0);
    song.setTracks(trackCount, rhythm);
    updateAll();
    refreshPat();
}

void DreditWidget::patSelSlot(int index)
{
    // Out-of-range indices are ignored, so currentPattern always names a pattern after a
    // selection.
    if (index < 0 || index >= int(song.patterns.size()))
        return;
    currentPattern = index;
    refreshPat();
    updateAll();
}

void DreditWidget::patLenSlot(int length)
{
    Pattern* pattern = shownPattern();
    if (!pattern)
        return;
    // The spin box keeps the length between 1 and its maximum for the rhythm.
    pattern->length = length;
    refreshPat();
}

void DreditWidget::patAddSlot()
{
    // A new pattern has one row per song track and rhythm × 8 steps (32 in 4/4, 24 in 3/4), and
    // becomes the selected one.
    song.patterns.emplace_back(song.tracks, rhythm * 8);
    song.patternCount = int(song.patterns.size());
    currentPattern = song.patternCount - 1;
    updateAll();
    refreshPat();
}

void DreditWidget::patRemSlot()
{
    // The last remaining pattern is never removed.
    if (song.patterns.size() <= 1 || !shownPattern())
        return;
    song.patterns.erase(song.patterns.begin() + currentPattern);
    song.patternCount = int(song.patterns.size());
    // Removing the last entry selects the new last one; otherwise the same index now names the
    // pattern that followed.
    if (currentPattern == song.patternCount)
        currentPattern = song.patternCount - 1;
    updateAll();
    refreshPat();
}

void DreditWidget::patCopySlot()
{
    // The clipboard holds its own copy, so later edits to the pattern leave it unchanged.
    if (const Pattern* pattern = shownPattern())
        clipboard = *pattern;
}

// A pattern copied under another kit or rhythm is brought to the song's tracks and rhythm.
void DreditWidget::patPasteSlot()
{
    Pattern* pattern = shownPattern();
    if (!clipboard || !pattern)
        return;
    *pattern = *clipboard;
    // The pasted copy is resized to the current song's track count and rhythm × 8 steps.
    pattern->resize(song.tracks, rhythm * 8);
    updateAll();
    refreshPat();
}

void DreditWidget::insertSlot()
{
    // pressed reads insertMode to choose between entering and erasing.
    insertMode = true;
    insertButton->setChecked(true);
    eraseButton->setChecked(false);
}

void DreditWidget::eraseSlot()
{
    insertMode = false;
    eraseButton->setChecked(true);
    insertButton->setChecked(false);
}

void DreditWidget::bpmSlot(int value)
{
    bpm = value;
    // The tempo is also written into the song, so saving carries it.
    song.tempo = float(value);
    emit bpmSignal(value);
}

void DreditWidget::playSngSlot()
{
    startPlaying(true);
}

void DreditWidget::playPatSlot()
{
    startPlaying(false);
}

void DreditWidget::startPlaying(bool wholeSong)
{
    songMode = wholeSong;
    playing = true;
    // nextBeat increments subTick before comparing, so starting one below ticksPerStep makes the
    // first call reach it.
    subTick = BeatTiming::ticksPerStep - 1; // the first tick plays a step at once
    emit startSignal();
}

void DreditWidget::stopSlot()
{
    // The step goes back to 0 and updateAll shows it before playback is stopped.
    currentBeat = 0;
    updateAll();
    emit stopSignal();
    playing = false;
}

void DreditWidget::nextBeat()
{
    // One step plays for every ticksPerStep calls; the calls in between only count.
    if (++subTick != BeatTiming::ticksPerStep)
        return;
    subTick = 0;
    playStep();
}

void DreditWidget::playStep()
{
    const int patternTotal = int(song.patterns.size());
    if (patternTotal == 0)
        return;
    // currentPattern may be -1 after a song load or past the end after a removal; playback then
    // starts from pattern 0.
    if (currentPattern < 0 || currentPattern >= patternTotal)
        currentPattern = 0;
    const Pattern& pattern = song.patterns[currentPattern];
    const int length = playedLength(pattern);
    // The length may have been lowered, or a shorter pattern selected, since the last step.
    if (currentBeat < 0 || currentBeat >= length)
        currentBeat = 0;
    showPlayPosition();

    Event e1, e2, e3, e4;
    collectNotes(pattern, e1, e2, e3, e4);
    emit next(e1, e2, e3, e4);

    // At the end of the pattern the step wraps to 0; in song mode the next pattern follows, so
    // with 3 patterns pattern 2 is followed by 0.
    if (++currentBeat != length)
        return;
    currentBeat = 0;
    if (songMode) {
        currentPattern = (currentPattern + 1) % patternTotal;
        // The grid is redrawn for the new pattern and the selector and length box follow it
        // without emitting their signals.
        refreshPat();
        showPatternControls(song.patterns[size_t(currentPattern)]);
    }
}

void DreditWidget::collectNotes(const Pattern& pattern, Event& e1, Event& e2, Event& e3,
                                Event& e4) const
{
    // A track that the song, the pattern or the kit lacks stays silent.
    const std::size_t count =
        std::min({tracks.size(), muted.size(), soloed.size(), pattern.cells.size()});
    for (std::size_t t = 0; t < count; ++t) {
        // A mute always silences; once any track is soloed only soloed tracks play.
        if (muted[t] || (soloCount != 0 && !soloed[t]))
            continue;
        const Beat& cell = pattern.cells[t][currentBeat];
        if (cell.velocity <= 0)
            continue;
        const TrackRef& track = tracks[t];
        if (track.drum < 0 || track.drum >= int(drumSet.allDrums.size()))
            continue;
        const Drum& drum = *drumSet.allDrums[track.drum];
        if (track.hitpoint < 0 || track.hitpoint >= int(drum.hitpoints.size()))
            continue;

        // The offset is truncated to an int and the drum's priority travels with the note.
        const Event note{track.drum, track.hitpoint, cell.velocity, truncatedOffset(cell.offset),
                         drum.priority};
        const Limb limb = playingLimb(drum.type);
        // Each foot fills its own event; the first hand note fills e2 and any later one overwrites
        // e1, which refused keeps to one for notes entered here.
        if (limb == LeftFoot)
            e3 = note;
        else if (limb == RightFoot)
            e4 = note;
        else if (e2.drumIndex == -1)
            e2 = note;
        else
            e1 = note;
    }
}

void DreditWidget::showPlayPosition()
{
    patNumLCD->display(currentPattern);
    beatNumLCD->display(currentBeat);
}

void DreditWidget::mute(int track)
{
    if (track < 0 || track >= int(muted.size()))
        return;
    // Each call toggles the track's mute.
    muted[track] = !muted[track];
}

void DreditWidget::solo(int track)
{
    if (track < 0 || track >= int(soloed.size()))
        return;
    // The count changes before the flag flips: clearing a solo subtracts one and setting one adds
    // one, so soloCount stays the number of soloed tracks.
    soloCount += soloed[track] ? -1 : 1;
    soloed[track] = !soloed[track];
}

void DreditWidget::vol(int track, int value)
{
    if (track < 0 || track >= int(volume.size()))
        return;
    // The value is stored as given; enterNote scales preview velocities by value / 100.
    volume[track] = value;
}
