#pragma once

#include <QColor>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QHBoxLayout;
class QToolButton;

namespace ui {

class CommandBar;

// One item of a command bar. Keys are looked up without regard to case ("f2" answers to "F2");
// captions are shown exactly as given, trailing blanks included.
class CommandItem {
public:
    enum class Kind { Button, Separator, Spacer };

    QString key() const { return m_key; }
    Kind kind() const { return m_kind; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Whether the program shows the item. A separator with no shown button between it and the
    // bar's end or the next shown separator stays hidden all the same.
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // The number that identifies the item's command (the item's value, or its tag).
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant &tag) { m_tag = tag; }
    int value() const { return m_tag.toInt(); }
    // The item's two colour settings. They colour the item's frame and what shows under the
    // pointer, never its text: the text reads in the window's text colour while the item is
    // enabled and in the palette's disabled colour while it is not, whatever the settings hold,
    // so that an item's state shows at a glance.
    QColor frameColor() const { return m_frameColor; }
    QColor hoverColor() const { return m_hoverColor; }
    void setFrameColor(const QColor &color);
    void setHoverColor(const QColor &color); // the frame and a light tint of the background
    QWidget *widget() const { return m_widget; }

private:
    friend class CommandBar;
    CommandItem(CommandBar *bar, Kind kind, const QString &key, const QString &caption, const QVariant &tag);
    void applyColors();

    CommandBar *m_bar;
    Kind m_kind;
    QString m_key;
    QString m_caption;
    QString m_toolTip;
    QVariant m_tag;
    bool m_enabled = true;
    bool m_visible = true;
    QColor m_frameColor;
    QColor m_hoverColor;
    QWidget *m_widget = nullptr;
    QToolButton *m_button = nullptr;
};

// A bar of command items, each reached by its key. A click on an enabled item raises
// itemClicked; runFunctionKey() does the same for the item that bears the key's name
// ("F10" for 121), while that item is enabled, shown or not. The bar never takes the focus,
// so clicking it runs no field's check.
class CommandBar : public QWidget {
    Q_OBJECT
public:
    explicit CommandBar(QWidget *parent = nullptr);
    ~CommandBar() override;

    CommandItem *addItem(const QString &key, const QString &caption, const QVariant &tag = QVariant(),
                         const QString &toolTip = QString());
    CommandItem *addSeparator(const QString &key = QString());
    CommandItem *addSpacer(const QString &key = QString(), int widthTwips = 300);

    CommandItem *item(const QString &key) const; // null when there is none
    int itemCount() const { return int(m_items.size()); }
    CommandItem *itemAt(int index) const { return m_items.at(index).get(); }

    // keyCode: Windows key code, F1 = 112 ... F12 = 123. True when an item ran.
    bool runFunctionKey(int keyCode);
    void click(CommandItem *item); // as the operator's click: only an enabled item runs

    void setBackgroundColor(const QColor &color);

signals:
    void itemClicked(ui::CommandItem *item);

private:
    friend class CommandItem;
    CommandItem *append(std::unique_ptr<CommandItem> item);
    void showSeparatorsBetweenButtons();
    bool shownButtonFollows(std::size_t index) const;

    QHBoxLayout *m_layout;
    std::vector<std::unique_ptr<CommandItem>> m_items;
};

// The key name of a function key ("F2" for 113), empty for other keys.
QString functionKeyName(int keyCode);

} // namespace ui
