/*
 * Holds the main window: a fixed menu bar, a layout of two columns above a bottom box, and the 3D
 * view, sound engine and note parser, which live as long as the window. The window switches
 * between two editors, the drum-set editor (mode 1: kit panel on the left, hit-point panel on the
 * right) and the song editor (mode 0: pattern panel on the left, grid in the bottom box). Each
 * switch first undoes the links in modeLinks, deletes the leaving editor's widgets, creates the
 * entering editor's, hands the drum set across and records new links. The constructor builds mode
 * 1 and then switches to mode 0, which loads the default kit once.
 */
#include "stage/olmwindow.h"

#include "common/dialogs.h"
#include "common/popupmenu.h"
#include "humanoid/human.h"
#include "kit/drumbody.h"
#include "kiteditor/drsetwidget.h"
#include "kiteditor/hitpointwidget.h"
#include "playback/noteparser.h"
#include "playback/sample.h"
#include "playback/soundengine.h"
#include "songeditor/dreditor.h"
#include "songeditor/dreditwidget.h"
#include "stage/qglwindow.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

// Key and mouse help shown by controlls().
const char* const controlsText =
    "CTRL+Q - quit\n\nLeft mouse -translate drum X and Z\nLeft mouse+shift -translate drum X and "
    "Y\nRight mouse -resize drum X and Z\nRight mouse+shift -resize drum X and Y\n\nAlt+left "
    "mouse -translate hitpoint X and Z\nAlt+Left mouse+shift -translate hitpoint X and Y\n\nCTRL+"
    "Right mouse -rotate view\nCTRL+Left mouse -translate view X and Z\nCTRL+Left mouse+shift "
    "-translate view X and Y\n\n";

const char* const creditsText =
    "Olmira\n\nA drummer who sits at his kit in a room and plays the songs you compose.\n\n"
    "Made by the Olmira project, 2026. The drummer, the room, the kit and its sounds are the "
    "project's own, made by its own tools.";

// Prefix that marks the chosen viewpoint in the Viewpoints menu; view() moves it from item to
// item.
const QString mark = "+  ";

// A box widget of the old toolkit: its children line up in its layout, without gaps.
template <typename Layout> QWidget* makeBox(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new Layout(box);
    // Zero margins and spacing make the children abut, so the fixed sizes set elsewhere add up
    // exactly.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return box;
}

// Puts a widget made with the box as its parent into the box's line.
template <typename Widget> Widget* inBox(QWidget* box, Widget* widget)
{
    // The box must come from makeBox, whose layout is the one the widget joins; the widget is
    // returned so a call can be chained or stored.
    box->layout()->addWidget(widget);
    return widget;
}

template <typename Receiver, typename Slot>
QAction* addItem(QMenu* menu, const QString& text, Receiver* receiver, Slot slot,
                 const QKeySequence& accelerator = {})
{
    QAction* item = menu->addAction(text);
    // An empty accelerator, the default, leaves the item without a shortcut.
    item->setShortcut(accelerator);
    QObject::connect(item, &QAction::triggered, receiver, slot);
    return item;
}

PopupMenu* addPopup(QMenuBar* bar, QWidget* parent, const QString& title)
{
    auto* popup = new PopupMenu(parent);
    popup->setTitle(title);
    bar->addMenu(popup);
    return popup;
}

QAction* itemOf(const QMenu* menu, int id)
{
    // Separators are skipped; the result is null when no item carries the id.
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->data().toInt() == id)
            return item;
    return nullptr;
}

} // namespace

olmWindow::olmWindow(QWidget* parent, const char* name, Qt::WindowFlags f) : QMainWindow(parent, f)
{
    setObjectName(QString::fromLatin1(name));
    // The splash comes first, so it is seen while the sound engine, menus and view are made.
    showSplash();
    soundEngine = new SoundEngine;
    setWindowTitle("Olmira");
    // 623 is the 23-pixel strip behind the menu bar plus the 600-pixel top box.
    setFixedSize(800, 623);
    setGeometry(5, 30, 800, 623);
    buildMenus();
    buildLayout();
    // The view must exist before the Viewpoints menu is filled, since the menu's items come from
    // the view's drummer.
    qgl = inBox(rightColumn, new QGLWindow(rightColumn, "qgl"));
    fillViewsMenu();
    // Viewpoints are chosen in both editors from the start, not only after a first visit to the
    // drum-set editor.
    connectViewsMenu();
    // Starting in mode 1 with the drum-set panel made lets chgModePatern, which returns at once in
    // mode 0, run a full switch; firstTime makes that switch load the default kit.
    mode = 1;
    firstTime = true;
    makeDrsetPanel();
    hitpointPanel = inBox(rightColumn, new HitpointWidget(rightColumn));
    dreditPanel = inBox(leftColumn, new DreditWidget(leftColumn));
    dreditPanel->hide();
    noteParser = new NoteParser;
    chgModePatern();
    delete splash;
    splash = nullptr;
}

// Only the current editor's widgets are deleted here; the other editor's were deleted on the last
// switch, and dreditPanel, which is only hidden in mode 1, is a child of the left column and goes
// with the window's boxes.
olmWindow::~olmWindow()
{
    delete qgl;
    delete soundEngine;
    delete noteParser;
    if (mode == 1) {
        delete drsetPanel;
        delete hitpointPanel;
    } else {
        delete dreditor;
        delete dreditPanel;
    }
}

void olmWindow::showSplash()
{
    splash = new QLabel;
    splash->setPixmap(QPixmap("Textures/initlogo1.bmp"));
    splash->setFixedSize(120, 80);
    splash->setGeometry(300, 300, 120, 80);
    splash->show();
    // Painted now, so that it is seen while the rest loads.
    QGuiApplication::sync();
    // Without processing events the label would not be painted until the constructor returns.
    QCoreApplication::processEvents();
}

void olmWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("menu");

    PopupMenu* file = addPopup(bar, this, "&File");
    addItem(file, "&Quit", qApp, &QApplication::closeAllWindows, Qt::CTRL | Qt::Key_Q);

    PopupMenu* modes = addPopup(bar, this, "&Mode");
    addItem(modes, "&Drumset editor", this, &olmWindow::chgModeDrset, Qt::CTRL | Qt::Key_D);
    addItem(modes, "&Song editor", this, &olmWindow::chgModePatern, Qt::CTRL | Qt::Key_S);

    viewsMenu = addPopup(bar, this, "&Viewpoints");
    bar->addSeparator();

    ikMenu = addPopup(bar, this, "&IK");
    // Ids 0 and 1 are the foot pair, 2 and 3 the right-hand pair; setIkItems relies on each pair's
    // ids being first and first + 1, and "* " marks the option in force.
    const auto ikItem = [this](const char* text, int id, void (olmWindow::*slot)()) {
        connect(ikMenu->insertItem(text, id), &QAction::triggered, this, slot);
    };
    ikItem("Use IK for foots", 0, &olmWindow::footIK);
    ikItem("* Use simple rotation for foots", 1, &olmWindow::footRot);
    ikItem("Count orientation for right hand", 2, &olmWindow::rhandOri);
    ikItem("* Count only position for right hand", 3, &olmWindow::rhandOriN);
    bar->addSeparator();

    PopupMenu* help = addPopup(bar, this, "&Help");
    addItem(help, "&About", this, &olmWindow::about);
    addItem(help, "About &Qt", this, &olmWindow::aboutQt);
    addItem(help, "&Controlls", this, &olmWindow::controlls, Qt::Key_F1);
}

// The window's column of rows lies under the menu bar; its first row is the strip behind it.
void olmWindow::buildLayout()
{
    // The rows box covers the window from its top, so its first row, a 23-pixel label, lies under
    // the menu bar, and raise() keeps the bar painted above it.
    QWidget* rows = makeBox<QVBoxLayout>(this);
    rows->setFixedSize(800, 623);
    inBox(rows, new QLabel(rows))->setFixedHeight(23);
    topBox = inBox(rows, makeBox<QHBoxLayout>(rows));
    // The 600 pixels are later split between topBox and bottomBox: 600 and 0 in the drum-set
    // editor, 400 and 200 in the song editor.
    topBox->setFixedSize(800, 600);
    leftColumn = inBox(topBox, makeBox<QVBoxLayout>(topBox));
    rightColumn = inBox(topBox, makeBox<QVBoxLayout>(topBox));
    bottomBox = inBox(rows, makeBox<QVBoxLayout>(rows));
    menuBar()->raise();
}

void olmWindow::fillViewsMenu()
{
    // Each item's id is the viewpoint's index, the id that view() and QGLWindow::setView receive;
    // the first item starts marked.
    const std::vector<Viewpoint*>& viewpoints = qgl->human->viewpoints;
    for (std::size_t i = 0; i < viewpoints.size(); ++i)
        viewsMenu->insertItem((i == 0 ? mark : QString()) + viewpoints[i]->name, int(i));
}

// Never disconnected: the menu is not one of the components that a switch rewires.
void olmWindow::connectViewsMenu()
{
    // Unique connections let connectDrsetEditor ask for the same links on every switch without a
    // signal reaching its slot twice.
    connect(viewsMenu, &PopupMenu::activated, this, &olmWindow::view, Qt::UniqueConnection);
    connect(viewsMenu, &PopupMenu::activated, qgl, &QGLWindow::setView, Qt::UniqueConnection);
}

void olmWindow::makeDrsetPanel()
{
    // The panel is new on each visit to the drum-set editor, so its type names and its add menu
    // are filled again each time.
    drsetPanel = inBox(leftColumn, new DrsetWidget(leftColumn));
    for (const QString& typeName : qgl->drumBody->typeNames)
        drsetPanel->typeNames.append(typeName);
    for (std::size_t i = 0; i < drsetPanel->menuTypes.size(); ++i)
        drsetPanel->addChildMenu->insertItem(drsetPanel->typeNames.value(drsetPanel->menuTypes[i]),
                                             int(i));
}

void olmWindow::chgModeDrset()
{
    if (mode == 1)
        return;
    mode = 1;
    // Links are undone before the grid they name is deleted.
    disconnectMode();
    qgl->hide();
    delete dreditor;
    dreditor = nullptr;
    dreditPanel->hide();
    delete spacer;
    spacer = nullptr;
    // The bottom box shrinks to nothing and the top box takes the whole 600 pixels again.
    bottomBox->setFixedSize(800, 0);
    topBox->setFixedSize(800, 600);
    makeDrsetPanel();
    qgl->show();
    qgl->showHits = true;
    qgl->showDrummer = false;
    hitpointPanel = inBox(rightColumn, new HitpointWidget(rightColumn));
    // dreditPanel survives in both modes, so its kit is the one handed to the new drum-set panel.
    drsetPanel->drumSet = dreditPanel->drumSet;
    connectDrsetEditor();
    drsetPanel->updateAll();
    hitpointPanel->updateAll();
    drsetPanel->show();
    hitpointPanel->show();
}

void olmWindow::chgModePatern()
{
    if (mode == 0)
        return;
    // The kit must be taken before the panel is deleted two lines below.
    dreditPanel->drumSet = drsetPanel->drumSet;
    mode = 0;
    disconnectMode();
    delete drsetPanel;
    drsetPanel = nullptr;
    delete hitpointPanel;
    hitpointPanel = nullptr;
    // 400 + 200 = 600: the view shares the top with the pattern panel, and the bottom holds a
    // one-pixel spacer above the grid.
    topBox->setFixedSize(800, 400);
    bottomBox->setFixedSize(800, 200);
    dreditPanel->show();
    spacer = inBox(bottomBox, new QLabel(bottomBox));
    spacer->setFixedHeight(1);
    spacer->show();
    dreditor = inBox(bottomBox, new Dreditor(bottomBox));
    qgl->showHits = false;
    qgl->showDrummer = true;
    connectSongEditor();
    dreditPanel->updateAll();
    dreditor->show();
    dreditPanel->show();
    if (!firstTime) {
        // On later visits the kit came from the drum-set editor; the tracks are rebuilt for it
        // before it is sent out.
        dreditPanel->refreshTracks();
        // The view and the note parser take the handed-over kit together, so that the parser
        // never looks up a drum that the view lacks.
        emit dreditPanel->sendSet(&dreditPanel->drumSet);
        return;
    }
    firstTime = false;
    // On the first visit a failed load shows the message and falls back to the drum-set editor,
    // which then gets whatever kit dreditPanel holds.
    if (dreditPanel->drsetLoad(QString("Drumsets/default.set")) == -1) {
        Dialogs::about(this, "Switching to Drumset Editor",
                       "Cannot load file Drumsets/default.set");
        chgModeDrset();
    }
}

// The song editor's links in the order in which they are made: at each tick the song steps
// (and starts strokes) before the view animates; a stop stops the clock, then forgets the
// parser's notes, then rests the hands; a kit reaches the view before the note parser.
void olmWindow::connectSongEditor()
{
    DreditWidget* panel = dreditPanel;
    Dreditor* grid = dreditor;
    SoundEngine* sound = soundEngine;
    NoteParser* parser = noteParser;
    // Qt calls the slots of one signal in the order of their connections, which is what keeps the
    // orders described above; a new link on timerEvent, stopSignal or sendSet must be placed with
    // that in mind.
    modeLinks = {
        connect(panel, &DreditWidget::addTrack, grid, &Dreditor::addTrack),
        connect(panel, &DreditWidget::clearTracks, grid, &Dreditor::clearTracks),
        connect(panel, &DreditWidget::sendSet, qgl, &QGLWindow::recvSet),
        connect(panel, &DreditWidget::soundClear, sound, &SoundEngine::soundClear),
        connect(panel, &DreditWidget::addSound, sound, &SoundEngine::addSound),
        connect(panel, &DreditWidget::refresh, grid, &Dreditor::refresh),
        connect(grid, &Dreditor::pressedSignal, panel, &DreditWidget::pressed),
        connect(panel, &DreditWidget::playSound, sound, &SoundEngine::play),
        connect(panel, &DreditWidget::playUISound, sound, &SoundEngine::playUI),
        connect(panel, &DreditWidget::setBeats, grid, &Dreditor::setBeats),
        connect(grid, &Dreditor::muteSignal, panel, &DreditWidget::mute),
        connect(grid, &Dreditor::soloSignal, panel, &DreditWidget::solo),
        connect(grid, &Dreditor::volSignal, panel, &DreditWidget::vol),
        connect(panel, &DreditWidget::setMuteSoloVol, grid, &Dreditor::setMuteSoloVol),
        connect(panel, &DreditWidget::startSignal, sound, &SoundEngine::start),
        connect(panel, &DreditWidget::stopSignal, sound, &SoundEngine::stop),
        connect(panel, &DreditWidget::bpmSignal, sound, &SoundEngine::setTempo),
        connect(sound, &SoundEngine::timerEvent, panel, &DreditWidget::nextBeat),
        connect(sound, &SoundEngine::timerEvent, qgl, &QGLWindow::timerSlot),
        connect(panel, &DreditWidget::sendSet, parser, &NoteParser::recvSet),
        connect(parser, &NoteParser::moveRightHand, qgl, &QGLWindow::moveRHand),
        connect(parser, &NoteParser::moveLeftHand, qgl, &QGLWindow::moveLHand),
        connect(parser, &NoteParser::playSound, sound, &SoundEngine::play),
        connect(panel, &DreditWidget::next, parser, &NoteParser::next),
        connect(panel, &DreditWidget::stopSignal, parser, &NoteParser::reset),
        connect(panel, &DreditWidget::stopSignal, qgl, &QGLWindow::stopSlot),
        // Sounds announced ahead start on their tick however late the GUI thread takes it up.
        connect(parser, &NoteParser::playSoundAhead, sound, &SoundEngine::playAhead),
        connect(parser, &NoteParser::cancelSoundsAhead, sound, &SoundEngine::cancelAhead),
        // The grid keeps its view within the length of the pattern shown.
        connect(panel, &DreditWidget::setLenght, grid, &Dreditor::setLenght),
    };
}

// The drum-set editor's links in the order in which they are made. The menu's two exist since
// the window was made (viewpoints are chosen in both editors); being unique, they add nothing
// here and leave nothing to undo.
void olmWindow::connectDrsetEditor()
{
    DrsetWidget* kit = drsetPanel;
    HitpointWidget* hits = hitpointPanel;
    SoundEngine* sound = soundEngine;
    modeLinks = {
        connect(viewsMenu, &PopupMenu::activated, this, &olmWindow::view, Qt::UniqueConnection),
        connect(viewsMenu, &PopupMenu::activated, qgl, &QGLWindow::setView, Qt::UniqueConnection),
        connect(kit, &DrsetWidget::sendSet, qgl, &QGLWindow::recvSet),
        connect(qgl, &QGLWindow::posSignalX, kit, &DrsetWidget::posX),
        connect(qgl, &QGLWindow::posSignalY, kit, &DrsetWidget::posY),
        connect(qgl, &QGLWindow::posSignalZ, kit, &DrsetWidget::posZ),
        connect(qgl, &QGLWindow::rotSignalX, kit, &DrsetWidget::rotX),
        connect(qgl, &QGLWindow::rotSignalY, kit, &DrsetWidget::rotY),
        connect(qgl, &QGLWindow::rotSignalZ, kit, &DrsetWidget::rotZ),
        connect(qgl, &QGLWindow::hitSignalX, hits, &HitpointWidget::posX),
        connect(qgl, &QGLWindow::hitSignalY, hits, &HitpointWidget::posY),
        connect(qgl, &QGLWindow::hitSignalZ, hits, &HitpointWidget::posZ),
        connect(hits, &HitpointWidget::paintBBox, qgl, &QGLWindow::paintBBox),
        connect(hits, &HitpointWidget::paintHits, qgl, &QGLWindow::paintHits),
        connect(hits, &HitpointWidget::paintRelate, qgl, &QGLWindow::paintRelate),
        connect(hits, &HitpointWidget::paintAxis, qgl, &QGLWindow::paintAxis),
        connect(hits, &HitpointWidget::paintDrummer, qgl, &QGLWindow::paintDrummer),
        connect(kit, &DrsetWidget::isDrum, hits, &HitpointWidget::isDrumSlot),
        connect(kit, &DrsetWidget::sendDrum, hits, &HitpointWidget::recvDrum),
        connect(hits, &HitpointWidget::sendDrum, kit, &DrsetWidget::recvDrum),
        connect(kit, &DrsetWidget::addSound, sound, &SoundEngine::addSound),
        connect(hits, &HitpointWidget::dynaAddSignal, sound, &SoundEngine::addSound),
        connect(hits, &HitpointWidget::dynaRemSignal, sound, &SoundEngine::removeSound),
        connect(kit, &DrsetWidget::removeSound, sound, &SoundEngine::removeSound),
        connect(hits, &HitpointWidget::updateSndIDs, kit, &DrsetWidget::updateLevels),
        connect(hits, &HitpointWidget::dynaReloadSignal, sound, &SoundEngine::reloadSound),
        connect(hits, &HitpointWidget::playSound, sound, &SoundEngine::play),
        connect(sound, &SoundEngine::sendID, hits, &HitpointWidget::recvSndID),
        connect(kit, &DrsetWidget::soundClear, sound, &SoundEngine::soundClear),
    };
    // Set anew on each switch, since the hit-point panel is created anew.
    hits->isSound = isSoundFile;
}

// Undoes exactly the links the window made for the mode it leaves: what Qt or anyone else linked
// to the same objects (the accessibility cache's watch on their destruction, say) stays.
void olmWindow::disconnectMode()
{
    // Each stored connection is undone by its handle, so only these links go; the invalid handles
    // that the unique connections return when already linked undo nothing.
    for (const QMetaObject::Connection& link : modeLinks)
        QObject::disconnect(link);
    // Clearing the list makes a second call before the next connect a no-op.
    modeLinks.clear();
}

void olmWindow::setIkItems(int first, const char* firstText, const char* secondText)
{
    itemOf(ikMenu, first)->setText(firstText);
    itemOf(ikMenu, first + 1)->setText(secondText);
}

void olmWindow::footIK()
{
    // Each IK option sets the view's flag, then swaps the "* " mark within its pair of menu items.
    qgl->useFootIK = true;
    setIkItems(0, "* Use IK for foots", "Use simple rotation for foots");
}

void olmWindow::footRot()
{
    qgl->useFootIK = false;
    // Clearing placed lets the view run its placement of the drummer again under simple rotation.
    qgl->placed = false;
    setIkItems(0, "Use IK for foots", "* Use simple rotation for foots");
}

void olmWindow::rhandOri()
{
    qgl->useRHandOri = true;
    setIkItems(2, "* Count orientation for right hand", "Count only position for right hand");
}

void olmWindow::rhandOriN()
{
    qgl->useRHandOri = false;
    setIkItems(2, "Count orientation for right hand", "* Count only position for right hand");
}

void olmWindow::view(int id)
{
    // Choosing id 2 while 0 is marked sets item 0's text back to its viewpoint's plain name and
    // puts the mark before item 2's text.
    const std::vector<Viewpoint*>& viewpoints = qgl->human->viewpoints;
    const int marked = qgl->markedView;
    // The marked index is checked against the viewpoint list before it is used to pick a name.
    if (QAction* item = itemOf(viewsMenu, marked); item && marked < int(viewpoints.size()))
        item->setText(viewpoints[std::size_t(marked)]->name);
    qgl->markedView = id;
    if (QAction* item = itemOf(viewsMenu, id))
        item->setText(mark + item->text());
}

void olmWindow::about()
{
    Dialogs::about(this, "Olmira", creditsText);
}

void olmWindow::aboutQt()
{
    Dialogs::aboutQt(this, "Olmira");
}

void olmWindow::controlls()
{
    Dialogs::about(this, "Controlls", controlsText);
}

// Empty, so a key reaching the window is left accepted rather than ignored as QWidget's default
// does, and goes no further.
void olmWindow::keyPressEvent(QKeyEvent*) {}

// Timer events sent to the window are dropped.
void olmWindow::timerEvent(QTimerEvent*) {}
