#pragma once

#include "trayicon/nuvik_global.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariant>

class QAction;

namespace nuvik {

enum class CpmMenuTypes { cpmItem = 1, cpmMenu = 2, cpmSubMenu = 3 };

// A popup menu as a tree of objects: one class is the root list, an item, and an item that
// opens a submenu. Each object with items mirrors them into a QMenu; every item's command id
// is unique in the whole tree, so that the id a chosen entry carries finds its item again
// through Search. Items belong to the list that made them (QObject children) and live until it
// ends, also after Remove or Clear took them out of the collection.
class NUVIK_EXPORT CtrlPopupMenu : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstMenuId = 4133;

    explicit CtrlPopupMenu(QObject *owner = nullptr);
    ~CtrlPopupMenu() override;

    // Adds an item; the text "-" makes a separator. An empty key becomes "H" and the id in hex.
    CtrlPopupMenu *Add(const QString &TextStr, const QPixmap &vPicture = QPixmap(), const QString &sKey = QString());
    void Remove(const QVariant &vntIndexKey);
    void Clear();
    void Destroy();
    int Count() const { return int(m_items.size()); }
    QList<CtrlPopupMenu *> NewEnum() const { return m_items; }

    // By a 16-bit integer (qint16): the object with that command id; by text: the item with
    // that key. Depth first, in the order added. Any other kind of value finds nothing.
    CtrlPopupMenu *Search(const QVariant &vntIndexKey) const;
    // By position (1-based) or key in this list, else as Search.
    CtrlPopupMenu *Item(const QVariant &vntIndexKey) const;

    QString Caption() const;
    void setCaption(const QString &caption);
    bool Enabled() const;
    void setEnabled(bool enabled);
    bool Default() const;
    void setDefault(bool isDefault);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);
    QString Key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }

    int MenuId() const { return m_menuId; }
    QMenu *hMenu() const { return m_menu; }
    CpmMenuTypes MenuType() const;
    CtrlPopupMenu *Parent() const { return m_parent; }

    void SetCtrlState();
    void GetCtrlState();

signals:
    void propertyChanged(const QString &name);

private:
    static constexpr int kRootMenuId = kFirstMenuId - 1;
    static constexpr quint32 kDisabledBits = 3;
    static constexpr quint32 kDefaultBit = 0x1000;

    qint16 NextMenuId();
    QAction *entry() const; // this object's entry in its parent's menu
    int indexOfKey(const QString &key) const;

    CtrlPopupMenu *m_parent = nullptr;
    QList<CtrlPopupMenu *> m_items;
    bool m_hasCollection = true;
    QPointer<QMenu> m_menu;
    int m_menuId = kRootMenuId;
    QString m_key;
    QString m_caption;
    QPixmap m_picture;
    quint32 m_defaultBits = 0;
    quint32 m_disabledBits = 0;
    qint16 m_nextId = kFirstMenuId;
};

} // namespace nuvik
