#pragma once
// The playlist's list box. It keeps its horizontal scroll range matched to its widest entry,
// takes files dropped from the file manager (handing each one that its owner's check accepts
// to the owner, never more than the playlist can still hold), and while an entry is dragged
// with the mouse shows a line where it would go. The order of entries never changes here.
#include <QListWidget>

// The window that receives dropped files.
class CIHListBoxOwner {
public:
    virtual ~CIHListBoxOwner() = default;
    // Whether `path` is a file the player can open (the playback library's own check).
    virtual bool IsNativeFile(const QString &path) = 0;
    // Adds an accepted `path` to the playlist.
    virtual void AddDroppedFile(const QString &path) = 0;
    // An owner whose check is slow takes the dropped `paths` (in order, already limited to
    // what the list can hold) to check and add them itself a few at a time, and returns true;
    // by default the list checks and hands over each one at once.
    virtual bool TakeDroppedFiles(const QStringList &paths) {
        (void)paths;
        return false;
    }
    // Files taken that way and still waiting: the list keeps room for them.
    virtual int PendingFiles() const { return 0; }
};

class CIHListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 200;
    static constexpr int kDropLineWidth = 2;

    explicit CIHListBox(QWidget *parent = nullptr, int controlId = 0);
    ~CIHListBox() override;

    void SetOwner(CIHListBoxOwner *owner) { m_pOwner = owner; }

    // Recomputes the horizontal extent: 0 for an empty list, else the widest entry's text in
    // pixels. Runs by itself whenever entries come or go.
    void UpdateHorizontalExtent();
    int GetHorizontalExtent() const { return m_nHorizontalExtent; }

    // Hands the first paths (as many as the list can still hold, beside the owner's pending
    // ones) that pass the owner's check to the owner, or the whole batch when the owner takes
    // it; returns how many were offered. Nothing without an owner.
    int AddDroppedFiles(const QStringList &paths);
    QString GetLastDroppedPath() const { return m_strLastDropped; }

    // What a drop from the file manager carries: whether it names any local file or folder,
    // and the files, in its order, each folder giving its own files (not those of its
    // sub-folders) sorted by name with numbers in numeric order.
    static bool HasLocalFiles(const QMimeData *mime);
    static QStringList DroppedFiles(const QMimeData *mime);

    int GetDragSource() const { return m_nDragSource; }
    int GetDropMark() const { return m_nDropMark; }
    bool IsDragging() const { return m_bDragging; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int MarkAt(const QPoint &viewportPos) const;
    void EndDrag();

    CIHListBoxOwner *m_pOwner = nullptr;
    int m_nHorizontalExtent = 0;
    int m_nDragSource = -1;
    int m_nDropMark = -1;
    bool m_bDragging = false;
    QString m_strLastDropped;
};
