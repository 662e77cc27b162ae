/*
 * Keeps a tree of menu objects in step with the QMenus that show them. Add creates an item, gives
 * it an id that the root hands out, and stores that id in the item's QAction; entry() later finds
 * the action by it. Setters store a value and push it out through SetCtrlState, while getters
 * first pull the enabled and default state back from the action. The collection in m_items is
 * separate from QObject ownership: taking an item out of the list does not end the object.
 */
#include "trayicon/ctrlpopupmenu.h"

#include <QAction>
#include <QMenu>

namespace nuvik {

namespace {

// Only a qint16 counts as a command id. A plain int is a position for Item and Remove, and Search
// finds nothing for it.
bool isShortInteger(const QVariant &value)
{
    return value.typeId() == QMetaType::Short;
}

bool isPosition(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UShort:
    case QMetaType::UInt: return true;
    default: return false;
    }
}

} // namespace

CtrlPopupMenu::CtrlPopupMenu(QObject *owner)
    : QObject(owner)
{
}

CtrlPopupMenu::~CtrlPopupMenu()
{
    Destroy();
    // Items end before this object's menu and members do: their own ending looks at it.
    qDeleteAll(findChildren<CtrlPopupMenu *>(Qt::FindDirectChildrenOnly));
    // m_menu is a QPointer, so it is already null if Destroy deleted the menu, and this delete
    // then does nothing.
    delete m_menu;
}

int CtrlPopupMenu::indexOfKey(const QString &key) const
{
    // Keys of a collection compare without regard to case.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->m_key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Each request climbs to the root, so one counter serves the whole tree. The first item gets 4133,
// the next 4134.
qint16 CtrlPopupMenu::NextMenuId()
{
    if (m_parent)
        return m_parent->NextMenuId();
    // Zero can come up once the 16-bit counter has wrapped through the negative numbers. It
    // restarts at 4132, which the root itself holds, so the search below moves on to 4133 or the
    // next id not found in the tree.
    if (m_nextId == 0)
        m_nextId = kRootMenuId;
    while (Search(QVariant::fromValue<qint16>(m_nextId)))
        ++m_nextId;
    return m_nextId++;
}

CtrlPopupMenu *CtrlPopupMenu::Add(const QString &TextStr, const QPixmap &vPicture, const QString &sKey)
{
    // The QMenu is made with the first item, and the entry that stands for this object in its
    // parent's menu then opens it as a submenu. After Destroy has emptied a list, m_hasCollection
    // is false, and Add makes neither menu nor list entry until Clear sets it again.
    if (!m_menu && m_hasCollection) {
        m_menu = new QMenu;
        if (QAction *own = entry())
            own->setMenu(m_menu);
    }
    auto *item = new CtrlPopupMenu(this);
    item->m_parent = this;
    item->m_menuId = NextMenuId();
    // Id 4133 is 1025 in hex, so an item without a key gets "H1025".
    item->m_key = sKey.isEmpty() ? QStringLiteral("H") + QString::number(item->m_menuId, 16).toUpper() : sKey;
    if (m_menu) {
        QAction *action = m_menu->addAction(TextStr);
        // The id must be in the action before setCaption runs, because SetCtrlState finds the
        // action by it.
        action->setData(item->m_menuId);
    }
    item->setCaption(TextStr);
    if (!vPicture.isNull())
        item->setPicture(vPicture);
    // A duplicate key keeps the entry in the menu but leaves the item out of the collection.
    if (m_hasCollection && indexOfKey(item->m_key) < 0)
        m_items.append(item);
    return item;
}

QAction *CtrlPopupMenu::entry() const
{
    if (!m_parent || !m_parent->m_menu)
        return nullptr;
    const auto actions = m_parent->m_menu->actions();
    for (QAction *action : actions)
        if (action->data().toInt() == m_menuId)
            return action;
    return nullptr;
}

void CtrlPopupMenu::SetCtrlState()
{
    QAction *action = entry();
    if (!action)
        return;
    action->setSeparator(m_caption == QLatin1String("-"));
    action->setText(QStringLiteral("  ") + m_caption);
    action->setEnabled((m_disabledBits & kDisabledBits) == 0);
    const bool isDefault = (m_defaultBits & kDefaultBit) != 0;
    QFont font = action->font();
    font.setBold(isDefault);
    action->setFont(font);
    // A menu has one default action. It is cleared only if it is this item's own; otherwise a new
    // caption on an ordinary item would take the default away from another.
    if (isDefault)
        m_parent->m_menu->setDefaultAction(action);
    else if (m_parent->m_menu->defaultAction() == action)
        m_parent->m_menu->setDefaultAction(nullptr);
}

// The action is the authority for both flags: when another item becomes the default, this item's
// m_defaultBits stays set until it is read back here. Without an entry, as at the root, the stored
// bits stand.
void CtrlPopupMenu::GetCtrlState()
{
    QAction *action = entry();
    if (!action)
        return;
    m_disabledBits = action->isEnabled() ? 0 : kDisabledBits;
    m_defaultBits = m_parent->m_menu->defaultAction() == action ? kDefaultBit : 0;
}

QString CtrlPopupMenu::Caption() const
{
    const_cast<CtrlPopupMenu *>(this)->GetCtrlState();
    return m_caption;
}

void CtrlPopupMenu::setCaption(const QString &caption)
{
    m_caption = caption;
    SetCtrlState();
    emit propertyChanged(QStringLiteral("Caption"));
}

bool CtrlPopupMenu::Enabled() const
{
    const_cast<CtrlPopupMenu *>(this)->GetCtrlState();
    return m_disabledBits == 0;
}

void CtrlPopupMenu::setEnabled(bool enabled)
{
    m_disabledBits = enabled ? 0 : kDisabledBits;
    SetCtrlState();
    emit propertyChanged(QStringLiteral("Enabled"));
}

bool CtrlPopupMenu::Default() const
{
    const_cast<CtrlPopupMenu *>(this)->GetCtrlState();
    return m_defaultBits != 0;
}

void CtrlPopupMenu::setDefault(bool isDefault)
{
    m_defaultBits = isDefault ? kDefaultBit : 0;
    SetCtrlState();
    emit propertyChanged(QStringLiteral("Default"));
}

void CtrlPopupMenu::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    QAction *action = entry();
    if (!m_parent)
        return;
    if (action)
        action->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    emit propertyChanged(QStringLiteral("Picture"));
}

CpmMenuTypes CtrlPopupMenu::MenuType() const
{
    if (!m_menu)
        return CpmMenuTypes::cpmItem;
    return m_parent ? CpmMenuTypes::cpmSubMenu : CpmMenuTypes::cpmMenu;
}

// An id may match this object itself, then each item followed by its subtree. A key is compared
// with this whole list before any submenu is entered, and never with this object's own key.
CtrlPopupMenu *CtrlPopupMenu::Search(const QVariant &vntIndexKey) const
{
    if (isShortInteger(vntIndexKey)) {
        const int id = vntIndexKey.value<qint16>();
        if (id == m_menuId)
            return const_cast<CtrlPopupMenu *>(this);
        for (CtrlPopupMenu *item : m_items) {
            if (item->m_menuId == id)
                return item;
            if (CtrlPopupMenu *found = item->Search(vntIndexKey))
                return found;
        }
        return nullptr;
    }
    if (vntIndexKey.typeId() == QMetaType::QString) {
        const int index = indexOfKey(vntIndexKey.toString());
        if (index >= 0)
            return m_items.at(index);
        for (CtrlPopupMenu *item : m_items)
            if (CtrlPopupMenu *found = item->Search(vntIndexKey))
                return found;
    }
    return nullptr;
}

// A number from 1 to Count() is a position, even as a qint16. In a list of three, qint16 4134 is
// out of range and falls through to Search as an id, while int 4134 finds nothing.
CtrlPopupMenu *CtrlPopupMenu::Item(const QVariant &vntIndexKey) const
{
    if (isPosition(vntIndexKey)) {
        const qlonglong position = vntIndexKey.toLongLong();
        if (position >= 1 && position <= m_items.size())
            return m_items.at(int(position - 1));
    } else if (vntIndexKey.typeId() == QMetaType::QString) {
        const int index = indexOfKey(vntIndexKey.toString());
        if (index >= 0)
            return m_items.at(index);
    }
    return Search(vntIndexKey);
}

// Numbers are positions only, never ids; one out of range or an unknown key changes nothing. The
// item object lives on as a child of this list.
void CtrlPopupMenu::Remove(const QVariant &vntIndexKey)
{
    if (isPosition(vntIndexKey)) {
        const qlonglong position = vntIndexKey.toLongLong();
        if (position >= 1 && position <= m_items.size())
            m_items.removeAt(int(position - 1));
    } else if (vntIndexKey.typeId() == QMetaType::QString) {
        const int index = indexOfKey(vntIndexKey.toString());
        if (index >= 0)
            m_items.removeAt(index);
    }
}

void CtrlPopupMenu::Clear()
{
    m_items.clear();
    m_hasCollection = true;
}

void CtrlPopupMenu::Destroy()
{
    if (m_items.isEmpty())
        return;
    // Submenus go first, and the entries go while m_menu still exists, because entry() looks them
    // up there. The item objects stay until the destructor ends them.
    for (CtrlPopupMenu *item : std::as_const(m_items)) {
        if (item->m_menu)
            item->Destroy();
        if (QAction *action = item->entry())
            delete action;
    }
    m_items.clear();
    m_hasCollection = false;
    delete m_menu;
}

} // namespace nuvik
