// The player settings dialog: its controls, the left column, the layout and the look.
// What the controls do is in CPlayerSetDlgActions.cpp.
#include "CPlayerSetDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

#include "CBitmapSlider.h"
#include "CPlayerCore.h"
#include "CReportCtrl.h"
#include "CommandIds.h"
#include "HotKeyTable.h"
#include "QtPackResources.h"
#include "SpeedLadder.h"

using namespace korvex::cmd;
using namespace korvex::playerset;
using korvex::lang::LangQString;

namespace {

// The look: light blue frames, green group titles and heading, a darker green current page.
const QColor kFrame(176, 216, 255);
// Fills the group titles and the heading above the right area; both are made through TitleLabel
// with this colour.
const QColor kGroupBackground(170, 218, 3);
// Only the title of the page on show gets this colour. ShowPage resets every other page title to
// kPageBackground.
const QColor kCurrentPageBackground(97, 128, 2);
// Also fills each page widget (NewPage), the page titles, and both framed areas in paintEvent, so
// page and surround read as one white surface.
const QColor kPageBackground(Qt::white);

// The base geometry (client pixels): the left column and the right area, which grow when the
// texts of the current language need more room.
constexpr int kMargin = 4;
// A floor only. LayOut widens the left column for longer titles in the current language.
constexpr int kLeftWidth = 132;
constexpr int kColumnGap = 6;
constexpr int kRightWidth = 323;
// The least height of both columns. LayOut takes the largest of this, the left column's need and
// the right area's need.
constexpr int kAreaHeight = 326;
constexpr int kGroupTitleHeight = 26;
constexpr int kPageTitleHeight = 24;
// LayOut raises this to a group title plus two page titles plus 8 pixels, so a group never
// overlaps the next.
constexpr int kGroupStep = 78;  // from one group title to the next
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kGroupIndent = 6;
constexpr int kPageIndent = 20;

// The colour sliders: the progress slider's pictures (channel, filled channel, thumb, dragged).
constexpr int kColourChannel = 266;
constexpr int kColourChannelActive = 267;
constexpr int kColourThumb = 268;
constexpr int kColourThumbActive = 265;
// A minimum only. The sliders have an expanding size policy and take whatever width the grid
// gives.
constexpr int kColourSliderWidth = 200;

// Index i ties together three lists in the same order (brightness, hue, contrast, saturation): the
// label at CreateColourPage, the slider in m_pColourSliders, and the value in SetColourSliders.
// Reordering one list alone mismatches them.
constexpr int kColourIds[4] = {IDC_SET_BRIGHTNESS, IDC_SET_HUE, IDC_SET_CONTRAST, IDC_SET_SATURATION};

// Without setAutoFillBackground the label would not paint its Window colour, and the coloured band
// would not show. The text is forced to black whatever the style's palette says.
QLabel *TitleLabel(QWidget *parent, const QString &text, const QColor &background, int indent) {
    auto *label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setIndent(indent);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    return label;
}

// Changes only the Window role, keeping the text colour TitleLabel set. ShowPage uses it to move
// the highlight between page titles.
void SetBackground(QLabel *label, const QColor &background) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, background);
    label->setPalette(pal);
}

// The labels of the speed slider's steps, each centred under its tick.
class SpeedScale : public QWidget {
public:
    // Keeps a pointer to a slider it does not own; the slider must outlive this widget, which
    // holds because both are children of the same page. Label i belongs to slider value i.
    SpeedScale(QSlider *slider, QStringList labels, QWidget *parent)
        : QWidget(parent), m_pSlider(slider), m_labels(std::move(labels)) {}

    // Asks for room to show every label side by side, each with 12 pixels of air. For example,
    // four labels 30 pixels wide need 4 × 42 = 168 pixels, and the height is one text line plus 2.
    QSize minimumSizeHint() const override {
        int width = 0;
        for (const QString &label : m_labels) width += fontMetrics().horizontalAdvance(label) + 12;
        return {width, fontMetrics().height() + 2};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    // Finds each tick the way the style draws it. It builds a slider option from the real slider,
    // asks the style for the handle rectangle, then places value i along the track the handle
    // centre can travel.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        QStyleOptionSlider option;
        option.initFrom(m_pSlider);
        option.orientation = Qt::Horizontal;
        option.minimum = m_pSlider->minimum();
        option.maximum = m_pSlider->maximum();
        const QRect handle =
            m_pSlider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, m_pSlider);
        // The handle centre moves over the slider width less one handle. With a 200-pixel slider
        // and a 20-pixel handle, span is 180, and value 2 of 0..3 lands at 120.
        const int span = m_pSlider->width() - handle.width();
        for (int i = 0; i < m_labels.size(); ++i) {
            // The slider and this widget share a parent, so subtracting this widget's x turns the
            // slider's position into local coordinates. Continuing the example with both at x 0: 0
            // - 0 + 10 + 120 = 130.
            const int centre = m_pSlider->x() - x() + handle.width() / 2 +
                               QStyle::sliderPositionFromValue(option.minimum, option.maximum, i, span);
            const int width = fontMetrics().horizontalAdvance(m_labels[i]);
            // The outer labels stay inside the widget.
            const int left = std::clamp(centre - width / 2, 0, std::max(0, this->width() - width));
            painter.drawText(QRect(left, 0, width, height()), Qt::AlignCenter, m_labels[i]);
        }
    }

private:
    QSlider *m_pSlider;
    QStringList m_labels;
};

// Falls back to "/" when the platform reports no pictures folder, so the capture folders never
// start empty.
QString DefaultFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QStringLiteral("/") : pictures;
}

}  // namespace

// The order matters. The owner's values are read first, the controls are built next, then they are
// filled. The hot-key rows are in place before LayOut measures them, and LayOut runs before
// ShowPage shows anything. A page number outside 1..kPageCount opens the basic page.
CPlayerSetDlg::CPlayerSetDlg(QWidget *parent, CPlayerSetOwner *owner, int page)
    : QDialog(parent), m_pOwner(owner) {
    setObjectName(QString::number(IDD_PLAYER_SET));
    setWindowTitle(LangQString(kTitle));

    // Without an owner the dialog shows its own defaults.
    CaptureChoice capture{DefaultFolder(), 0, DefaultFolder(), 0};
    if (m_pOwner) {
        m_options = m_pOwner->PlayerSetOptions();
        m_colour = m_pOwner->PlayerSetColour();
        capture = m_pOwner->PlayerSetCapture();
    } else {
        // With no owner, display type 2 is the default, which ShowValues turns into the
        // low-resolution radio.
        m_options.nDisplayType = 2;
    }
    // The level as it was on opening is kept apart from m_options, which the dialog's controls
    // change afterwards.
    m_nSpeedAtOpen = m_options.nSpeedLevel;
    // Level 0 counts as up, so only a negative level starts with the slower direction checked.
    m_bSpeedDown = m_options.nSpeedLevel < 0;

    // The warning and prompt texts are fetched once here, in the language current when the dialog
    // opens.
    m_strWarnInputFrame = LangQString(kWarnInputFrame);
    m_strWarnValidFrame = LangQString(kWarnValidFrame);
    m_strWarnPlayFirst = LangQString(kWarnPlayFirst);
    m_strWarnInputTime = LangQString(kWarnInputTime);
    m_strWarnValidTime = LangQString(kWarnValidTime);
    m_strSelectFolder = LangQString(kSelectFolder);

    CreateLeftColumn();
    m_pHeading = TitleLabel(this, QString(), kGroupBackground, kGroupIndent);
    Register(m_pHeading, IDC_SET_HEADING);
    // Pages are built in number order. The continuous capture page returns the capture page's
    // widget, so PAGE_CAPTURE must come before it in this loop, or the slot read there would still
    // be empty.
    for (int p = 1; p <= kPageCount; ++p) m_pPages[p - 1] = CreatePage(p);

    m_pOk = AddButton(new QPushButton(LangQString(kOk), this), IDOK);
    m_pCancel = AddButton(new QPushButton(LangQString(kCancel), this), IDCANCEL);
    // Makes OK the default button, so Enter in the dialog triggers it.
    static_cast<QPushButton *>(m_pOk)->setDefault(true);

    m_pCaptureFolder->setText(capture.strFolder);
    // Type 0 selects BMP (index 0); any other value selects JPEG (index 1).
    m_pCaptureType->setCurrentIndex(capture.nType == 0 ? 0 : 1);
    m_pContinuousFolder->setText(capture.strContinuousFolder);
    m_pContinuousType->setCurrentIndex(capture.nContinuousType == 0 ? 0 : 1);
    SetColourSliders(m_colour);
    FillHotKeyList();

    LayOut();
    ShowPage(page);
}

// Every control is a child of the dialog or of one of its pages, so Qt's parent ownership deletes
// them.
CPlayerSetDlg::~CPlayerSetDlg() = default;

// The object name is the decimal id, and m_controls maps the id to the control. Registering an id
// a second time replaces the earlier entry.
QWidget *CPlayerSetDlg::Register(QWidget *control, int id) {
    control->setObjectName(QString::number(id));
    m_controls[id] = control;
    return control;
}

// Every button reports to the one handler OnControl, told apart only by its id.
QAbstractButton *CPlayerSetDlg::AddButton(QAbstractButton *button, int id) {
    Register(button, id);
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnControl(id); });
    return button;
}

// Returns nullptr for an id that was never registered; the check helper in ShowValues depends on
// this.
QWidget *CPlayerSetDlg::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// Only creates the titles. Their positions are set in LayOut, once the widths are known.
void CPlayerSetDlg::CreateLeftColumn() {
    for (int g = 0; g < kGroupCount; ++g)
        m_pGroupTitles[g] = TitleLabel(this, LangQString(kGroupTitles[g]), kGroupBackground, kGroupIndent);
    for (int p = 0; p < kPageCount; ++p)
        m_pPageTitles[p] = TitleLabel(this, LangQString(kPageTitles[p]), kPageBackground, kPageIndent);
}

QWidget *CPlayerSetDlg::CreatePage(int page) {
    switch (page) {
    case PAGE_BASIC: return CreateBasicPage();
    case PAGE_HOT_KEYS: return CreateHotKeyPage();
    case PAGE_LOCATE: return CreateLocatePage();
    case PAGE_SPEED: return CreateSpeedPage();
    case PAGE_IMAGE_CONTROL: return CreateImageControlPage();
    case PAGE_COLOUR: return CreateColourPage();
    case PAGE_CAPTURE: return CreateCapturePage();
    // Any page not listed, in practice the continuous capture page, shares the capture page's
    // widget. Two slots of m_pPages then point to one widget.
    default: return m_pPages[PAGE_CAPTURE - 1];  // the continuous capture shares the capture page
    }
}

namespace {

// Pages start hidden; ShowPage shows only the current one.
QWidget *NewPage(QWidget *parent) {
    auto *page = new QWidget(parent);
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, kPageBackground);
    page->setPalette(pal);
    page->hide();
    return page;
}

}  // namespace

QWidget *CPlayerSetDlg::CreateBasicPage() {
    QWidget *page = NewPage(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(AddButton(new QCheckBox(LangQString(kHighQuality), page), IDC_SET_HIGH_QUALITY));
    column->addWidget(AddButton(new QCheckBox(LangQString(kDeflash), page), IDC_SET_DEFLASH));

    // Each group's radio buttons exclude one another; the values decide which is checked.
    auto group = [&](const LangText &title, std::initializer_list<std::pair<LangText, int>> radios,
                     bool across) {
        auto *box = new QGroupBox(LangQString(title), page);
        QBoxLayout *inner = across ? static_cast<QBoxLayout *>(new QHBoxLayout(box)) : new QVBoxLayout(box);
        // The button group is a child of the box, so it is deleted with it. A QButtonGroup is
        // exclusive by default.
        auto *exclusive = new QButtonGroup(box);
        for (const auto &[text, id] : radios) {
            auto *radio = new QRadioButton(LangQString(text), box);
            AddButton(radio, id);
            exclusive->addButton(radio);
            inner->addWidget(radio);
        }
        if (across) inner->addStretch();
        column->addWidget(box);
    };
    group(kPlayOptimization, {{kEfficiencyPriority, IDC_SET_EFFICIENCY_PRIORITY}, {kEffectPriority, IDC_SET_EFFECT_PRIORITY}},
          false);
    group(kThrowB, {{kDontThrowB, IDC_SET_THROW_B0}, {kThrowB1, IDC_SET_THROW_B1}, {kThrowB2, IDC_SET_THROW_B2}}, true);
    group(kPlayerTimer,
          {{kHighPrecisionTimer, IDC_SET_HIGH_PRECISION_TIMER}, {kLowPrecisionTimer, IDC_SET_LOW_PRECISION_TIMER}}, false);
    column->addStretch();
    return page;
}

QWidget *CPlayerSetDlg::CreateHotKeyPage() {
    QWidget *page = NewPage(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    m_pHotKeys = new CReportCtrl(page, IDC_SET_HOT_KEY_LIST);
    // Stored straight into the map rather than through Register, so this call does not set the
    // list's object name.
    m_controls[IDC_SET_HOT_KEY_LIST] = m_pHotKeys;
    m_pHotKeys->setShowGrid(true);
    m_pHotKeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pHotKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pHotKeys->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Long texts wrap rather than end in an ellipsis.
    m_pHotKeys->setWordWrap(true);
    m_pHotKeys->setTextElideMode(Qt::ElideNone);
    m_pHotKeys->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    const auto titles = korvex::HotKeyListTitles();
    // The width of 0 does not matter: the header's Stretch mode sets every column width.
    for (int c = 0; c < korvex::kHotKeyListColumns; ++c) m_pHotKeys->InsertColumn(c, titles[c], 0);
    // Four columns of equal width, a quarter of the list each.
    m_pHotKeys->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A change of column width changes where the text wraps, so the row heights are recomputed on
    // every resize.
    connect(m_pHotKeys->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { FitHotKeyRows(); });
    column->addWidget(m_pHotKeys);
    return page;
}

// The rows of the window's own hot-key table, so the list shows exactly the keys it obeys.
void CPlayerSetDlg::FillHotKeyList() {
    // Clears the list first, so calling this again does not add the rows twice.
    m_pHotKeys->DeleteAllRows();
    for (const korvex::HotKey &hotKey : korvex::HotKeyTable()) {
        const auto cells = korvex::HotKeyListRow(hotKey);
        m_pHotKeys->InsertRow(m_pHotKeys->GetRowCount(), QStringList(cells.begin(), cells.end()));
    }
}

QWidget *CPlayerSetDlg::CreateLocatePage() {
    QWidget *page = NewPage(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // Whole numbers, a sign allowed so that a negative one is refused with its warning.
    const QRegularExpression number(QStringLiteral("[-+]?[0-9]{0,10}"));
    auto row = [&](const LangText &title, int editId, int buttonId) {
        auto *box = new QGroupBox(LangQString(title), page);
        auto *inner = new QHBoxLayout(box);
        auto *edit = new QLineEdit(QStringLiteral("0"), box);
        edit->setValidator(new QRegularExpressionValidator(number, edit));
        Register(edit, editId);
        inner->addWidget(edit, 1);
        inner->addWidget(AddButton(new QPushButton(LangQString(kLocate), box), buttonId));
        column->addWidget(box);
        return edit;
    };
    m_pLocateTime = row(kTimeLocate, IDC_SET_LOCATE_TIME, IDC_SET_LOCATE_TIME_GO);
    m_pLocateFrame = row(kFrameLocate, IDC_SET_LOCATE_FRAME, IDC_SET_LOCATE_FRAME_GO);
    column->addStretch();
    return page;
}

QWidget *CPlayerSetDlg::CreateSpeedPage() {
    QWidget *page = NewPage(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *directions = new QHBoxLayout;
    auto *exclusive = new QButtonGroup(page);
    // The two directions are exclusive. With the slider they make the level, as ShowSpeed shows:
    // level -2 appears as the slower radio with the slider at 2.
    for (const auto &[text, id] : {std::pair{kSpeedUp, IDC_SET_SPEED_UP}, std::pair{kSpeedDown, IDC_SET_SPEED_DOWN}}) {
        auto *radio = new QRadioButton(LangQString(text), page);
        AddButton(radio, id);
        exclusive->addButton(radio);
        directions->addWidget(radio);
    }
    directions->addStretch();
    column->addLayout(directions);

    // The slider shows the level's size, 0..3, its steps labelled under the ticks.
    m_pSpeedSlider = new QSlider(Qt::Horizontal, page);
    Register(m_pSpeedSlider, IDC_SET_SPEED_SLIDER);
    // The slider gives the size of the level, the radios its direction: one range serves both.
    static_assert(-korvex::playback::kMinSpeedLevel == korvex::playback::kMaxSpeedLevel);
    static_assert(kSpeedSteps.size() == korvex::playback::kMaxSpeedLevel + 1, "a label for every step");
    m_pSpeedSlider->setRange(0, korvex::playback::kMaxSpeedLevel);
    m_pSpeedSlider->setPageStep(1);
    m_pSpeedSlider->setTickInterval(1);
    m_pSpeedSlider->setTickPosition(QSlider::TicksBelow);
    connect(m_pSpeedSlider, &QSlider::valueChanged, this, &CPlayerSetDlg::OnSpeedSlider);
    column->addWidget(m_pSpeedSlider);
    QStringList labels;
    for (const LangText &step : kSpeedSteps) labels << LangQString(step);
    // SpeedScale reads the slider's geometry each time it paints, so the labels follow the slider
    // whenever the layout changes.
    column->addWidget(new SpeedScale(m_pSpeedSlider, labels, page));
    column->addStretch();
    return page;
}

QWidget *CPlayerSetDlg::CreateImageControlPage() {
    QWidget *page = NewPage(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *exclusive = new QButtonGroup(page);
    for (const auto &[text, id] :
         {std::pair{kNormalResolution, IDC_SET_NORMAL_RESOLUTION}, std::pair{kLowResolution, IDC_SET_LOW_RESOLUTION}}) {
        auto *radio = new QRadioButton(LangQString(text), page);
        AddButton(radio, id);
        exclusive->addButton(radio);
        column->addWidget(radio);
    }
    column->addStretch();
    return page;
}

QWidget *CPlayerSetDlg::CreateColourPage() {
    QWidget *page = NewPage(this);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(14);
    const LangText labels[4] = {kBrightness, kHue, kContrast, kSaturation};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(LangQString(labels[i]), page), i, 0);
        auto *slider = new CBitmapSlider(page, kColourIds[i]);
        slider->SetBitmapChannel(kColourChannel, kColourChannelActive);
        slider->SetBitmapThumb(kColourThumb, kColourThumbActive);
        // Each slider's position is the stored value directly, from 0 to PictureColour::kMax.
        slider->SetRange(0, PictureColour::kMax);
        slider->setMinimumWidth(kColourSliderWidth);
        slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Its moves are reported to the dialog, whichever widget holds it.
        slider->SetNotifyTarget(this);
        // The colour sliders are not buttons, so they go into the map without a click connection.
        // Their moves reach the dialog through SetNotifyTarget.
        m_controls[kColourIds[i]] = slider;
        m_pColourSliders[i] = slider;
        grid->addWidget(slider, i, 1);
    }
    // Reset sits in row 4 under the sliders, right-aligned. Row 5 takes all spare height, so the
    // sliders stay at the top.
    grid->addWidget(AddButton(new QPushButton(LangQString(kReset), page), IDC_SET_COLOUR_RESET), 4, 1,
                    Qt::AlignRight);
    grid->setRowStretch(5, 1);
    return page;
}

// Pages 7 and 8: the same labels and Browse button; each page shows its own folder and type.
QWidget *CPlayerSetDlg::CreateCapturePage() {
    QWidget *page = NewPage(this);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(LangQString(kSavePath), page), 0, 0, 1, 2);
    m_pCaptureFolder = static_cast<QLineEdit *>(Register(new QLineEdit(page), IDC_SET_CAPTURE_FOLDER));
    m_pContinuousFolder = static_cast<QLineEdit *>(Register(new QLineEdit(page), IDC_SET_CONTINUOUS_FOLDER));
    grid->addWidget(m_pCaptureFolder, 1, 0);
    // Both folder edits share cell (1, 0), and both type boxes share cell (3, 0). ShowPage makes
    // exactly one of each pair visible, which is how one widget serves pages 7 and 8.
    grid->addWidget(m_pContinuousFolder, 1, 0);
    grid->addWidget(AddButton(new QPushButton(LangQString(kBrowse), page), IDC_SET_BROWSE), 1, 1);
    grid->addWidget(new QLabel(LangQString(kSaveType), page), 2, 0, 1, 2);
    m_pCaptureType = static_cast<QComboBox *>(Register(new QComboBox(page), IDC_SET_CAPTURE_TYPE));
    m_pContinuousType = static_cast<QComboBox *>(Register(new QComboBox(page), IDC_SET_CONTINUOUS_TYPE));
    for (QComboBox *combo : {m_pCaptureType, m_pContinuousType}) {
        combo->addItems({QStringLiteral("BMP"), QStringLiteral("JPEG")});
        grid->addWidget(combo, 3, 0, Qt::AlignLeft);
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);
    return page;
}

// Places everything: the base geometry, grown where the current language's texts need more.
void CPlayerSetDlg::LayOut() {
    const QFontMetrics fm = fontMetrics();
    const int groupHeight = std::max(kGroupTitleHeight, fm.height() + 10);
    const int pageHeight = std::max(kPageTitleHeight, fm.height() + 8);
    // Example with a 14-pixel font: the group height is max(26, 24) = 26, the page height max(24,
    // 22) = 24, and the step max(78, 26 + 48 + 8) = 82.
    const int groupStep = std::max(kGroupStep, groupHeight + 2 * pageHeight + 8);

    // Left column: wide enough for every title.
    int leftWidth = kLeftWidth;
    // A title needs its text plus indents and margin. A 130-pixel page title needs 130 + 20 + 12 =
    // 162, widening the column from 132.
    for (QLabel *label : m_pGroupTitles) leftWidth = std::max(leftWidth, fm.horizontalAdvance(label->text()) + 2 * kGroupIndent + 8);
    for (QLabel *label : m_pPageTitles) leftWidth = std::max(leftWidth, fm.horizontalAdvance(label->text()) + kPageIndent + 12);
    // The left column's height: a 2-pixel top inset, one step per group, and 4 pixels at the
    // bottom.
    const int leftNeeded = 2 + kGroupCount * groupStep + 4;

    // Right area: wide and high enough for every page and every heading.
    QSize pageNeeded(0, 0);
    for (int p = 0; p < kPageCount; ++p) {
        // This slot holds the same widget as the capture page, which is already measured.
        if (p == PAGE_CONTINUOUS_CAPTURE - 1) continue;
        pageNeeded = pageNeeded.expandedTo(m_pPages[p]->minimumSizeHint());
    }
    // The list's minimum size is set before the hot-key page is measured again. The page's hint
    // then includes the sized list.
    SizeHotKeyList();
    pageNeeded = pageNeeded.expandedTo(m_pPages[PAGE_HOT_KEYS - 1]->minimumSizeHint());
    int headingWidth = fm.horizontalAdvance(LangQString(kOptions));
    for (QLabel *label : m_pPageTitles) headingWidth = std::max(headingWidth, fm.horizontalAdvance(label->text()));
    const int inset = 8;
    const int rightWidth = std::max({kRightWidth, pageNeeded.width() + 2 * inset, headingWidth + 2 * kGroupIndent + 8});
    const int rightNeeded = 2 + groupHeight + inset + pageNeeded.height() + inset;
    // Both columns get the same height: the tallest of the base, the left column's need and the
    // right area's need.
    const int areaHeight = std::max({kAreaHeight, leftNeeded, rightNeeded});

    m_rcLeft = QRect(kMargin, kMargin, leftWidth, areaHeight);
    // QRect::right() is left + width - 1, hence the + 1 before the gap.
    m_rcRight = QRect(m_rcLeft.right() + 1 + kColumnGap, kMargin, rightWidth, areaHeight);

    for (int g = 0; g < kGroupCount; ++g) {
        const int top = m_rcLeft.top() + 2 + g * groupStep;
        m_rcGroups[g] = QRect(m_rcLeft.left() + 2, top, leftWidth - 4, groupHeight);
        // The label sits 1 pixel inside the frame that paintEvent draws around m_rcGroups, so the
        // frame stays visible.
        m_pGroupTitles[g]->setGeometry(m_rcGroups[g].adjusted(1, 1, -1, -1));
        // Group g owns pages 2g+1 and 2g+2. This relies on kPageCount being exactly twice
        // kGroupCount.
        for (int i = 0; i < 2; ++i)
            m_pPageTitles[2 * g + i]->setGeometry(m_rcLeft.left() + 2, top + groupHeight + 2 + i * (pageHeight + 2),
                                                  leftWidth - 4, pageHeight);
    }
    m_pHeading->setGeometry(m_rcRight.left() + 2, m_rcRight.top() + 2, rightWidth - 4, groupHeight);
    // The page area starts an inset below the heading and ends an inset above the right area's
    // bottom edge.
    const QRect pageRect(m_rcRight.left() + inset, m_pHeading->geometry().bottom() + 1 + inset, rightWidth - 2 * inset,
                         m_rcRight.bottom() - inset - (m_pHeading->geometry().bottom() + inset));
    // The shared capture widget gets the same rectangle twice.
    for (QWidget *page : m_pPages) page->setGeometry(pageRect);

    const int buttonWidth = std::max({kButtonWidth, m_pOk->sizeHint().width(), m_pCancel->sizeHint().width()});
    const int buttonHeight = std::max(kButtonHeight, m_pOk->sizeHint().height());
    const int buttonTop = m_rcRight.bottom() + 1 + 6;
    // Cancel is right-aligned with the right area, and OK sits 6 pixels to its left, both 6 pixels
    // below the areas.
    m_pCancel->setGeometry(m_rcRight.right() + 1 - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    m_pOk->setGeometry(m_pCancel->x() - 6 - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    // The fixed size stops the user from resizing, so the geometry computed once here stays
    // correct.
    setFixedSize(m_rcRight.right() + 1 + kMargin + 1, buttonTop + buttonHeight + 6);
}

// The hot-key list: four columns of equal width, each wide enough for the longest word of any
// cell and, up to a limit, for the longest text; a longer text wraps onto more lines, and every
// row and the titles show whole.
void CPlayerSetDlg::SizeHotKeyList() {
    constexpr int kBaseQuarter = 78;
    constexpr int kMaxQuarter = 150;
    constexpr int kCellPadding = 14;
    constexpr int kTitlePadding = 16;
    QHeaderView *header = m_pHotKeys->horizontalHeader();
    const QFontMetrics cellFm = m_pHotKeys->fontMetrics();
    const QFontMetrics titleFm = header->fontMetrics();
    int widestWord = 0, widestText = 0;
    // Measures a text two ways: whole, for the width it needs on one line, and word by word, for
    // the narrowest column that never has to break inside a word.
    auto measure = [&](const QFontMetrics &m, const QString &text, int padding) {
        widestText = std::max(widestText, m.horizontalAdvance(text) + padding);
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widestWord = std::max(widestWord, m.horizontalAdvance(word) + padding);
    };
    for (int c = 0; c < m_pHotKeys->GetColumnCount(); ++c) {
        measure(titleFm, m_pHotKeys->horizontalHeaderItem(c)->text(), kTitlePadding);
        for (int r = 0; r < m_pHotKeys->GetRowCount(); ++r) measure(cellFm, m_pHotKeys->GetItemText(r, c), kCellPadding);
    }
    // Take a widest word of 60 and a widest text of 220: max(78, 60, min(220, 150)) = 150, so that
    // text wraps onto two lines. A word of 170 pixels makes the quarter 170, going past the limit
    // so that no word is split.
    const int quarter = std::max({kBaseQuarter, widestWord, std::min(widestText, kMaxQuarter)});
    auto wrappedHeight = [](const QFontMetrics &m, const QString &text, int width) {
        // The 100000-pixel height leaves the measured text unclipped, so only the wrapped height
        // counts.
        return m.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
    };

    int titleHeight = header->sizeHint().height();
    for (int c = 0; c < m_pHotKeys->GetColumnCount(); ++c)
        titleHeight = std::max(titleHeight,
                               wrappedHeight(titleFm, m_pHotKeys->horizontalHeaderItem(c)->text(), quarter - kTitlePadding) + 10);
    header->setMinimumHeight(titleHeight);
    int rowsHeight = 0;
    for (int r = 0; r < m_pHotKeys->GetRowCount(); ++r) rowsHeight += HotKeyRowHeight(r, quarter);
    const int frame = 2 * m_pHotKeys->frameWidth();
    // Four equal quarters plus the frame across. Down: the titles, every row at the quarter width,
    // the frame and 2 more pixels.
    m_pHotKeys->setMinimumSize(4 * quarter + frame, titleHeight + rowsHeight + frame + 2);
}

// A row is at least the default row height, and otherwise as tall as its tallest wrapped cell plus
// 6 pixels.
int CPlayerSetDlg::HotKeyRowHeight(int row, int columnWidth) const {
    // The room a cell's text has: the column less the margins the list draws it with.
    constexpr int kCellPadding = 8;
    const QFontMetrics cellFm = m_pHotKeys->fontMetrics();
    int height = m_pHotKeys->verticalHeader()->defaultSectionSize();
    for (int c = 0; c < m_pHotKeys->GetColumnCount(); ++c)
        height = std::max(height, cellFm.boundingRect(QRect(0, 0, columnWidth - kCellPadding, 100000), Qt::TextWordWrap,
                                                      m_pHotKeys->GetItemText(row, c))
                                          .height() +
                                      6);
    return height;
}

// Each row as high as its cells need at the columns' present width.
void CPlayerSetDlg::FitHotKeyRows() {
    // Column 0 stands for all the columns, since Stretch mode keeps them equal. Before the list is
    // laid out the width can be 0, and the rows are left as they are.
    const int width = m_pHotKeys->columnWidth(0);
    if (width <= 0) return;
    for (int r = 0; r < m_pHotKeys->GetRowCount(); ++r) m_pHotKeys->setRowHeight(r, HotKeyRowHeight(r, width));
}

QRect CPlayerSetDlg::PageTitleRect(int page) const {
    // An empty rectangle contains no point, so mousePressEvent never matches an invalid page.
    if (page < 1 || page > kPageCount) return {};
    return m_pPageTitles[page - 1]->geometry();
}

void CPlayerSetDlg::ShowPage(int page) {
    if (page < 1 || page > kPageCount) page = PAGE_BASIC;
    m_nPage = page;
    // The basic page's heading is the general options text, not its own title.
    m_pHeading->setText(page == PAGE_BASIC ? LangQString(kOptions) : m_pPageTitles[page - 1]->text());
    QWidget *shown = m_pPages[page - 1];
    // The shared capture widget is the shown one for pages 7 and 8, so it is never hidden here
    // when moving between them.
    for (QWidget *w : m_pPages)
        if (w != shown) w->hide();
    const bool continuous = page == PAGE_CONTINUOUS_CAPTURE;
    m_pCaptureFolder->setVisible(!continuous);
    m_pCaptureType->setVisible(!continuous);
    m_pContinuousFolder->setVisible(continuous);
    m_pContinuousType->setVisible(continuous);
    shown->show();
    for (int p = 1; p <= kPageCount; ++p)
        SetBackground(m_pPageTitles[p - 1], p == page ? kCurrentPageBackground : kPageBackground);
    // The controls are refilled from m_options on every page change, so a page always shows the
    // current values.
    ShowValues();
    update();
}

// The checks and radio buttons follow the values each time a page is shown or a value changes.
void CPlayerSetDlg::ShowValues() {
    // An unregistered id, or a control that is not a button, gives a null cast and is skipped.
    auto check = [this](int id, bool on) {
        if (auto *button = qobject_cast<QAbstractButton *>(Control(id))) button->setChecked(on);
    };
    check(IDC_SET_HIGH_QUALITY, m_options.bHighQuality);
    check(IDC_SET_DEFLASH, m_options.bDeflash);
    // Only 1 selects efficiency; any other value selects effect priority.
    check(m_options.nPlayOptimization == 1 ? IDC_SET_EFFICIENCY_PRIORITY : IDC_SET_EFFECT_PRIORITY, true);
    // 2 and 1 pick their radios, and any other count, negative ones included, shows as not
    // dropping B frames.
    check(m_options.nThrowBFrames == 2   ? IDC_SET_THROW_B2
          : m_options.nThrowBFrames == 1 ? IDC_SET_THROW_B1
                                         : IDC_SET_THROW_B0,
          true);
    check(m_options.nTimerType == 2 ? IDC_SET_LOW_PRECISION_TIMER : IDC_SET_HIGH_PRECISION_TIMER, true);
    check(m_options.nDisplayType == 2 ? IDC_SET_LOW_RESOLUTION : IDC_SET_NORMAL_RESOLUTION, true);
    ShowSpeed();
}

void CPlayerSetDlg::ShowSpeed() {
    // Both direction radios are registered by CreateSpeedPage, so Control never returns null for
    // them here.
    static_cast<QAbstractButton *>(Control(m_bSpeedDown ? IDC_SET_SPEED_DOWN : IDC_SET_SPEED_UP))->setChecked(true);
    // Blocking the slider's signals keeps valueChanged from reaching OnSpeedSlider while a stored
    // level is shown.
    const QSignalBlocker quiet(m_pSpeedSlider);
    // The slider shows only the size; level -3 shows as 3, with the direction in the radios.
    m_pSpeedSlider->setValue(std::abs(m_options.nSpeedLevel));
}

void CPlayerSetDlg::SetColourSliders(const PictureColour &colour) {
    // Same order as kColourIds and the labels on the colour page.
    const std::int32_t values[4] = {colour.nBrightness, colour.nHue, colour.nContrast, colour.nSaturation};
    for (int i = 0; i < 4; ++i) m_pColourSliders[i]->SetPos(values[i]);
}

void CPlayerSetDlg::paintEvent(QPaintEvent *event) {
    // The base dialog paints first, then the fills and frames. The child title labels paint over
    // these afterwards.
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The left column and the right area are white inside their light blue frames; a white
    // line runs just inside the left column's frame.
    painter.fillRect(m_rcLeft, kPageBackground);
    painter.fillRect(m_rcRight, kPageBackground);
    painter.setPen(kFrame);
    // Shrinking by 1 keeps a 1-pixel outline inside the rectangle, because drawRect with a thin
    // pen covers width + 1 pixels.
    painter.drawRect(m_rcLeft.adjusted(0, 0, -1, -1));
    painter.drawRect(m_rcRight.adjusted(0, 0, -1, -1));
    for (const QRect &group : m_rcGroups) painter.drawRect(group.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    // A second, white outline 1 pixel inside the left frame.
    painter.drawRect(m_rcLeft.adjusted(1, 1, -2, -2));
}

void CPlayerSetDlg::mousePressEvent(QMouseEvent *event) {
    // The point is in dialog coordinates, the same coordinates PageTitleRect's label geometry
    // uses, so no mapping is needed.
    const QPoint at = event->position().toPoint();
    for (int p = 1; p <= kPageCount; ++p) {
        if (PageTitleRect(p).contains(at)) {
            ShowPage(p);
            return;
        }
    }
    // Presses outside every page title go on to the normal dialog handling.
    QDialog::mousePressEvent(event);
}
