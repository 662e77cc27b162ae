/*
 * Builds a horizontal bar of buttons, separators and spacers, and turns clicks and function keys
 * into one itemClicked signal. Each add method creates a widget, ties it to a CommandItem and
 * hands that to append(), which lays it out and stores it. The item keeps the program's wishes
 * (caption, colours, enabled, visible) and passes them to its widget. Visibility goes through the
 * bar instead, since a separator's showing depends on the items around it.
 */
#include "platform/ui/commandbar.h"

#include "platform/ui/conversions.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

QString functionKeyName(int keyCode)
{
    // Code 113 gives "F2" and 135 gives "F24". Outside this range the name is empty, which item()
    // answers with null.
    if (keyCode >= 112 && keyCode <= 135)
        return QStringLiteral("F%1").arg(keyCode - 111);
    return QString();
}

// The widget pointers stay null here; the bar's add methods set them before append(), which needs
// m_widget for the layout.
CommandItem::CommandItem(CommandBar *bar, Kind kind, const QString &key, const QString &caption, const QVariant &tag)
    : m_bar(bar)
    , m_kind(kind)
    , m_key(key)
    , m_caption(caption)
    , m_tag(tag)
{
}

void CommandItem::setCaption(const QString &caption)
{
    m_caption = caption;
    // Separators and spacers have no button, so they only store the caption.
    if (m_button)
        m_button->setText(caption);
}

void CommandItem::setToolTip(const QString &toolTip)
{
    m_toolTip = toolTip;
    // With an empty tip the widget shows the caption, while toolTip() still returns the empty
    // text.
    if (m_widget)
        m_widget->setToolTip(toolTip.isEmpty() ? m_caption : toolTip);
}

void CommandItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void CommandItem::setVisible(bool visible)
{
    m_visible = visible;
    // The wish is only stored here; the bar's pass over all items hides or shows the widgets,
    // because one button's change can alter the separators beside it.
    m_bar->showSeparatorsBetweenButtons();
}

void CommandItem::setFrameColor(const QColor &color)
{
    m_frameColor = color;
    applyColors();
}

void CommandItem::setHoverColor(const QColor &color)
{
    m_hoverColor = color;
    applyColors();
}

namespace {

QString cssColor(const QColor &color, int alpha = 255)
{
    // The colour's own alpha is dropped; the caller's, from 0 to 255, takes its place.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

} // namespace

// The sheet sets no text colour: the button draws its text from its palette, in the enabled or
// the disabled colour as its state is.
void CommandItem::applyColors()
{
    if (!m_button)
        return;
    // With neither colour set the sheet is cleared, which gives the drawing back to the style.
    if (!m_frameColor.isValid() && !m_hoverColor.isValid()) {
        m_button->setStyleSheet(QString());
        return;
    }
    const QString frame = m_frameColor.isValid() ? cssColor(m_frameColor) : QStringLiteral("transparent");
    QString sheet = QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 2px; padding: 2px 4px; "
                                   "background: transparent; }")
                        .arg(frame);
    // Over the background the hover colour is a tint, alpha 40 of 255 under the pointer and 80
    // while pressed; the border takes it in full.
    if (m_hoverColor.isValid())
        sheet += QStringLiteral("QToolButton:hover { border-color: %1; background: %2; }"
                                "QToolButton:pressed { background: %3; }")
                     .arg(cssColor(m_hoverColor), cssColor(m_hoverColor, 40), cssColor(m_hoverColor, 80));
    // This rule comes last because, among rules of equal weight, the later one wins: a disabled
    // button shows neither frame nor tint.
    sheet += QStringLiteral("QToolButton:disabled { border-color: transparent; background: transparent; }");
    m_button->setStyleSheet(sheet);
}

CommandBar::CommandBar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    // The stretch stays the layout's last entry and takes the spare width, which keeps the items
    // packed at the start.
    m_layout->addStretch();
    setFocusPolicy(Qt::NoFocus);
}

CommandBar::~CommandBar() = default;

CommandItem *CommandBar::append(std::unique_ptr<CommandItem> item)
{
    // Inserting at count - 1 puts the widget before the stretch: with three items the count is 4
    // and the new one goes to index 3.
    m_layout->insertWidget(m_layout->count() - 1, item->m_widget);
    m_items.push_back(std::move(item));
    showSeparatorsBetweenButtons();
    return m_items.back().get();
}

// Items hidden by the user's rights would leave their separators stacked side by side: a
// separator shows only between shown buttons (a spacer is no button), one separator at most
// between two of them.
void CommandBar::showSeparatorsBetweenButtons()
{
    // True while a shown button stands since the last shown separator or spacer. In button,
    // separator, hidden button, separator, button, the first separator finds no shown button
    // before the next separator and hides; the flag stays true, so the second one shows.
    bool buttonSinceSeparator = false;
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        CommandItem &item = *m_items[index];
        bool shown = item.m_visible;
        if (item.kind() == CommandItem::Kind::Button && shown)
            buttonSinceSeparator = true;
        if (item.kind() == CommandItem::Kind::Spacer)
            buttonSinceSeparator = false;
        if (item.kind() == CommandItem::Kind::Separator) {
            shown = shown && buttonSinceSeparator && shownButtonFollows(index);
            if (shown)
                buttonSinceSeparator = false;
        }
        item.m_widget->setHidden(!shown);
    }
}

// Looks past hidden buttons but stops at the next separator or spacer, even a hidden one. In a run
// of separators, therefore, only the last can show.
bool CommandBar::shownButtonFollows(std::size_t index) const
{
    for (std::size_t next = index + 1; next < m_items.size(); ++next) {
        const CommandItem &item = *m_items[next];
        if (item.kind() != CommandItem::Kind::Button)
            return false;
        if (item.m_visible)
            return true;
    }
    return false;
}

CommandItem *CommandBar::addItem(const QString &key, const QString &caption, const QVariant &tag,
                                 const QString &toolTip)
{
    std::unique_ptr<CommandItem> item(new CommandItem(this, CommandItem::Kind::Button, key, caption, tag));
    auto *button = new QToolButton(this);
    button->setObjectName(key);
    button->setText(caption);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    item->m_button = button;
    item->m_widget = button;
    // Runs after m_widget is set, so that the tip, or the caption in its place, reaches the
    // button.
    item->setToolTip(toolTip);
    CommandItem *raw = item.get();
    // The captured pointer stays valid when m_items grows, because the vector moves the
    // unique_ptrs and not the items they own.
    connect(button, &QToolButton::clicked, this, [this, raw] { click(raw); });
    return append(std::move(item));
}

CommandItem *CommandBar::addSeparator(const QString &key)
{
    std::unique_ptr<CommandItem> item(new CommandItem(this, CommandItem::Kind::Separator, key, QString(), QVariant()));
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    if (!key.isEmpty())
        line->setObjectName(key);
    item->m_widget = line;
    return append(std::move(item));
}

CommandItem *CommandBar::addSpacer(const QString &key, int widthTwips)
{
    std::unique_ptr<CommandItem> item(new CommandItem(this, CommandItem::Kind::Spacer, key, QString(), QVariant()));
    auto *space = new QWidget(this);
    space->setFixedWidth(twipsToPixels(widthTwips));
    if (!key.isEmpty())
        space->setObjectName(key);
    item->m_widget = space;
    return append(std::move(item));
}

CommandItem *CommandBar::item(const QString &key) const
{
    // Separators and spacers may have an empty key, so an empty key must not find one of them.
    // Where keys repeat, the first item added wins.
    if (key.isEmpty())
        return nullptr;
    for (const auto &item : m_items)
        if (item->key().compare(key, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

bool CommandBar::runFunctionKey(int keyCode)
{
    CommandItem *found = item(functionKeyName(keyCode));
    if (!found || found->kind() != CommandItem::Kind::Button || !found->isEnabled())
        return false;
    emit itemClicked(found);
    return true;
}

void CommandBar::click(CommandItem *item)
{
    // Also guards direct calls, which do not pass through the button and its own disabled state;
    // null is ignored.
    if (item && item->kind() == CommandItem::Kind::Button && item->isEnabled())
        emit itemClicked(item);
}

void CommandBar::setBackgroundColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    // A child widget does not fill its background by default, so the palette's colour would not
    // show without this.
    setAutoFillBackground(true);
}

} // namespace ui
