/*
 * Runs the playlist box's three jobs from Qt's events and model signals. Any change to the rows or
 * their text, and any font change, re-measures the widest entry. A drop is filtered on enter,
 * expanded to files in dropEvent (folders sorted through NameLess) and rationed in AddDroppedFiles
 * by the room left below kMaxEntries. A left press on an entry records it as the drag source;
 * moves track the drop mark, paintEvent draws it over the list, and release clears all three drag
 * fields.
 */
#include "CIHListBox.h"

#include <algorithm>

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

namespace {

// Flat scroll bars in the player's dark style: black troughs, rounded grey handles, no arrows.
const char *kFlatScrollBars = R"(
QScrollBar { background: #000000; border: none; margin: 0; }
QScrollBar:vertical { width: 12px; }
QScrollBar:horizontal { height: 12px; }
QScrollBar::handle { background: #5b5f66; border-radius: 3px; margin: 3px; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::handle:hover { background: #767b83; }
QScrollBar::handle:pressed { background: #2f8cf0; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";

// Name order as people read numbered names: "cam2" before "cam10" (runs of digits compare by
// their value, whatever the locale), then case-insensitively, then exactly.
bool NameLess(const QString &a, const QString &b) {
    // Example: for "cam2" against "cam10" the letters match, then the digit runs 2 and 10 differ
    // in length, so cam2 sorts first. For "a007" and "a7" the numbers tie and the exact comparison
    // at the end decides.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a.at(ei).isDigit()) ++ei;
            while (ej < b.size() && b.at(ej).isDigit()) ++ej;
            // Leading zeros do not count; a longer run is the larger number.
            QStringView x = QStringView(a).mid(i, ei - i), y = QStringView(b).mid(j, ej - j);
            while (x.size() > 1 && x.front() == u'0') x = x.mid(1);
            while (y.size() > 1 && y.front() == u'0') y = y.mid(1);
            if (x.size() != y.size()) return x.size() < y.size();
            if (const int c = x.compare(y); c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        // Outside digit runs characters compare case-folded, so "Cam" and "cam" tie here.
        const QChar p = a.at(i).toCaseFolded(), q = b.at(j).toCaseFolded();
        if (p != q) return p < q;
        ++i;
        ++j;
    }
    // When one name runs out first, the one with fewer characters left is smaller, so "cam"
    // precedes "cam1". Full ties settle on exact UTF-16 order, which puts "Cam" before "cam".
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;
}

}  // namespace

CIHListBox::CIHListBox(QWidget *parent, int controlId) : QListWidget(parent) {
    if (controlId) setObjectName(QString::number(controlId));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own item dragging stays off. Only external file drops are accepted, and they are
    // enabled on the viewport as well as on the widget.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setFrameShape(QFrame::NoFrame);
    // The playlist's colours: light grey text on mid grey, the accent for the selection.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0x50, 0x50, 0x50));
    pal.setColor(QPalette::Text, QColor(0xc0, 0xc0, 0xc0));
    pal.setColor(QPalette::Highlight, QColor(0x2f, 0x8c, 0xf0));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    // Entries get a little air; the colours stay the palette's.
    setStyleSheet(QStringLiteral("QListView::item { padding: 2px 4px; border: none; }"
                                 "QListView::item:selected { background: #2f8cf0; color: #ffffff; }"));
    verticalScrollBar()->setStyleSheet(kFlatScrollBars);
    horizontalScrollBar()->setStyleSheet(kFlatScrollBars);
    // Each signal that can change an entry's text or the set of entries re-measures the extent.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateHorizontalExtent(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateHorizontalExtent(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { UpdateHorizontalExtent(); });
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] { UpdateHorizontalExtent(); });
}

CIHListBox::~CIHListBox() {
    // The list's model empties itself after this part of the object is gone.
    disconnect(model(), nullptr, this, nullptr);
}

void CIHListBox::UpdateHorizontalExtent() {
    int widest = 0;
    const QFontMetrics fm(font());
    for (int i = 0; i < count(); ++i) widest = std::max(widest, fm.horizontalAdvance(item(i)->text()));
    m_nHorizontalExtent = widest;
}

void CIHListBox::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) UpdateHorizontalExtent();
    QListWidget::changeEvent(event);
}

// Example: 190 entries and 5 pending leave room for 5, so of 8 dropped paths the first 5 are
// offered and the rest are dropped. The return counts every offered path, including those the
// native check rejects below.
int CIHListBox::AddDroppedFiles(const QStringList &paths) {
    if (!m_pOwner) return 0;
    const int room = std::max(0, kMaxEntries - count() - m_pOwner->PendingFiles());
    const int taken = std::min<int>(room, paths.size());
    if (taken == 0) return 0;
    // When the owner takes the batch, its last path counts as the last dropped one. Otherwise only
    // paths that pass IsNativeFile update it.
    if (m_pOwner->TakeDroppedFiles(paths.mid(0, taken))) {
        m_strLastDropped = paths.at(taken - 1);
        return taken;
    }
    for (int i = 0; i < taken; ++i) {
        const QString &path = paths.at(i);
        if (!m_pOwner->IsNativeFile(path)) continue;
        m_strLastDropped = path;
        m_pOwner->AddDroppedFile(path);
    }
    return taken;
}

// Only checks that the path exists. An empty folder still counts, so dropEvent may yet refuse the
// drop.
bool CIHListBox::HasLocalFiles(const QMimeData *mime) {
    if (!mime || !mime->hasUrls()) return false;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isFile() || info.isDir()) return true;
    }
    return false;
}

QStringList CIHListBox::DroppedFiles(const QMimeData *mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (info.isFile()) {
            files << path;
        } else if (info.isDir()) {
            const QDir dir(path);
            QStringList names = dir.entryList(QDir::Files | QDir::Readable);
            std::sort(names.begin(), names.end(), NameLess);
            for (const QString &name : names) files << dir.filePath(name);
        }
    }
    return files;
}

void CIHListBox::dragEnterEvent(QDragEnterEvent *event) {
    if (m_pOwner && HasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Only checks for URLs and relies on dragEnterEvent having refused drags with no local file or
// folder.
void CIHListBox::dragMoveEvent(QDragMoveEvent *event) {
    if (m_pOwner && event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Folders are expanded only here, at drop time; a drop yielding no files is refused.
void CIHListBox::dropEvent(QDropEvent *event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (!m_pOwner || files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    AddDroppedFiles(files);
}

void CIHListBox::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        event->accept();  // the window's own keys for stepping and volume must not move the list
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

// A point below the last entry gives count(), the mark for placing after it.
int CIHListBox::MarkAt(const QPoint &viewportPos) const {
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() : count();
}

// The base class runs first so the pressed entry becomes selected. A press on empty space leaves
// no drag source.
void CIHListBox::mousePressEvent(QMouseEvent *event) {
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    m_nDragSource = index.isValid() ? index.row() : -1;
    m_nDropMark = -1;
    m_bDragging = false;
}

void CIHListBox::mouseMoveEvent(QMouseEvent *event) {
    // Without the left button held on an entry, the base class handles the move as usual.
    if (!(event->buttons() & Qt::LeftButton) || m_nDragSource < 0) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    // While an entry is dragged the selection stays on it; only the drop line follows.
    m_bDragging = true;
    const int mark = MarkAt(event->position().toPoint());
    if (mark != m_nDropMark) {
        m_nDropMark = mark;
        viewport()->update();
    }
}

void CIHListBox::mouseReleaseEvent(QMouseEvent *event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) EndDrag();
}

// Repaints only if a drop line was visible, to erase it.
void CIHListBox::EndDrag() {
    const bool wasShowing = m_bDragging && m_nDropMark >= 0;
    m_bDragging = false;
    m_nDragSource = -1;
    m_nDropMark = -1;
    if (wasShowing) viewport()->update();
}

void CIHListBox::paintEvent(QPaintEvent *event) {
    QListWidget::paintEvent(event);
    // The line is skipped before any drag move and over the dragged entry's own row.
    if (!m_bDragging || m_nDropMark < 0 || m_nDropMark == m_nDragSource) return;
    int y;
    // A mark past the end sits just below the last entry; in an empty list it sits at the top.
    if (m_nDropMark < count()) {
        y = visualItemRect(item(m_nDropMark)).top();
    } else if (count() > 0) {
        y = visualItemRect(item(count() - 1)).bottom() + 1;
    } else {
        y = 0;
    }
    // Painted after the base class so the line lies on top of the entries.
    QPainter p(viewport());
    p.fillRect(QRect(0, y, viewport()->width(), kDropLineWidth), Qt::black);
}
