#include "platform/ui/commandbar.h"
#include "platform/ui/containers.h"
#include "platform/ui/menubar.h"
#include "platform/ui/statusbar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class TestBars : public QObject {
    Q_OBJECT

private slots:
    void functionKeysRunEnabledItems_data();
    void functionKeysRunEnabledItems();
    void clicksAndCaptions();
    void separatorsShowOnlyBetweenShownButtons_data();
    void separatorsShowOnlyBetweenShownButtons();
    void statusPanelsByKey();
    void menuItemsByKey();
    void menusReachedFromEveryWindow();
    void checkBoxReportsEveryChange();
};

namespace {

// The agreed-price window's bar: lower-case keys, a disabled item, keyed spacers.
void fillBar(ui::CommandBar &bar)
{
    bar.addItem(QStringLiteral("f2"), QStringLiteral("Ventas"), 1);
    bar.addItem(QStringLiteral("f3"), QStringLiteral("Modificación"), 2);
    bar.addSpacer(QStringLiteral("Espacio1"));
    bar.addItem(QStringLiteral("f8"), QStringLiteral("Confirmar"), 5)->setEnabled(false);
    bar.addSeparator(QStringLiteral("Separador"));
    bar.addItem(QStringLiteral("Salir"), QStringLiteral("Salir  "), 9);
}

} // namespace

void TestBars::functionKeysRunEnabledItems_data()
{
    // clang-format off
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<bool>("hideItem");
    QTest::addColumn<int>("ranTag"); // 0: nothing runs
    QTest::newRow("F2 runs f2") << 113 << false << 1;
    QTest::newRow("hidden but enabled still runs") << 114 << true << 2;
    QTest::newRow("disabled item does nothing") << 119 << false << 0;
    QTest::newRow("unmapped F7") << 118 << false << 0;
    QTest::newRow("F1 never") << 112 << false << 0;
    QTest::newRow("not a function key") << 13 << false << 0;
    // clang-format on
}

void TestBars::functionKeysRunEnabledItems()
{
    QFETCH(int, keyCode);
    QFETCH(bool, hideItem);
    QFETCH(int, ranTag);
    ui::CommandBar bar;
    fillBar(bar);
    if (hideItem)
        bar.item(ui::functionKeyName(keyCode))->setVisible(false);
    QSignalSpy clicked(&bar, &ui::CommandBar::itemClicked);
    QCOMPARE(bar.runFunctionKey(keyCode), ranTag != 0);
    QCOMPARE(clicked.count(), ranTag != 0 ? 1 : 0);
    if (ranTag != 0)
        QCOMPARE(clicked.at(0).at(0).value<ui::CommandItem *>()->value(), ranTag);
}

// The board's bar: four function-key items between separators, a spacer and the exit item. What
// it shows, in order ("|" a separator), with the items named hidden.
void TestBars::separatorsShowOnlyBetweenShownButtons_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("shown");
    QTest::newRow("all shown") << QStringList() << "F2|F3|F4|F6 Salir";
    QTest::newRow("read-only user") << QStringList{"F2", "F3", "F4", "F6"} << " Salir";
    QTest::newRow("first hidden") << QStringList{"F2"} << "F3|F4|F6 Salir";
    QTest::newRow("two in the middle") << QStringList{"F3", "F4"} << "F2|F6 Salir";
    QTest::newRow("last hidden") << QStringList{"F6"} << "F2|F3|F4 Salir";
    QTest::newRow("a separator itself") << QStringList{"Separador2"} << "F2|F3F4|F6 Salir";
    // clang-format on
}

void TestBars::separatorsShowOnlyBetweenShownButtons()
{
    QFETCH(QStringList, hidden);
    QFETCH(QString, shown);
    ui::CommandBar bar;
    const QStringList keys = {QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4"), QStringLiteral("F6")};
    for (int index = 0; index < keys.size(); ++index) {
        if (index > 0)
            bar.addSeparator(QStringLiteral("Separador%1").arg(index));
        bar.addItem(keys.at(index), keys.at(index), index + 1);
    }
    bar.addSpacer();
    bar.addItem(QStringLiteral("Salir"), QStringLiteral("Salir"), 9);
    for (const QString &key : hidden)
        bar.item(key)->setVisible(false);
    bar.show();
    // Shown again after being hidden: the separators come back with their buttons.
    bar.item(QStringLiteral("Salir"))->setVisible(false);
    bar.item(QStringLiteral("Salir"))->setVisible(true);
    QString painted;
    for (int index = 0; index < bar.itemCount(); ++index) {
        const ui::CommandItem *item = bar.itemAt(index);
        if (item->widget()->isHidden())
            continue;
        painted += item->kind() == ui::CommandItem::Kind::Separator ? QStringLiteral("|")
                   : item->kind() == ui::CommandItem::Kind::Spacer  ? QStringLiteral(" ")
                                                                    : item->caption();
    }
    QCOMPARE(painted, shown);
    for (const QString &key : hidden)
        QVERIFY(!bar.item(key)->isVisible());
}

void TestBars::clicksAndCaptions()
{
    ui::CommandBar bar;
    fillBar(bar);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy clicked(&bar, &ui::CommandBar::itemClicked);

    ui::CommandItem *exit = bar.item(QStringLiteral("SALIR"));
    QVERIFY(exit);
    QCOMPARE(qobject_cast<QToolButton *>(exit->widget())->text(), QStringLiteral("Salir  "));
    QTest::mouseClick(exit->widget(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);

    ui::CommandItem *confirm = bar.item(QStringLiteral("F8"));
    QTest::mouseClick(confirm->widget(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1); // disabled
    confirm->setEnabled(true);
    QVERIFY(bar.runFunctionKey(119));
    QCOMPARE(clicked.count(), 2);

    bar.item(QStringLiteral("espacio1"))->setVisible(false);
    QVERIFY(!bar.item(QStringLiteral("Espacio1"))->widget()->isVisible());
    QVERIFY(!bar.item(QString())); // keyless items are not found by an empty key

    // The colour settings go to the frame and the hover, never to the text: the text keeps the
    // palette's enabled and disabled colours.
    exit->setFrameColor(QColor(0x80, 0x80, 0x80));
    exit->setHoverColor(Qt::red);
    QCOMPARE(exit->frameColor(), QColor(0x80, 0x80, 0x80));
    const QString sheet = exit->widget()->styleSheet();
    QVERIFY(sheet.contains(QStringLiteral("rgba(128, 128, 128, 255)")));
    QVERIFY(!sheet.contains(QStringLiteral(" color:")));
}

void TestBars::statusPanelsByKey()
{
    ui::StatusBar status;
    status.addPanel(QStringLiteral("Usuario"), QStringLiteral(" Usuario:"));
    status.addPanel(QStringLiteral("Mercado"), QStringLiteral("Mercado:"))->hide();
    status.setText(QStringLiteral("usuario"), QStringLiteral(" Usuario: ana  "));
    QCOMPARE(status.text(QStringLiteral("Usuario")), QStringLiteral(" Usuario: ana  "));
    status.show();
    status.setPanelVisible(QStringLiteral("MERCADO"), true);
    QVERIFY(status.panel(QStringLiteral("Mercado"))->isVisible());
    status.setText(QStringLiteral("NoExiste"), QStringLiteral("x")); // unknown keys change nothing
    QCOMPARE(status.panelCount(), 2);
}

void TestBars::menuItemsByKey()
{
    ui::MenuBar menu;
    menu.addMenu(QStringLiteral("Aplicaciones"), QStringLiteral("&Aplicaciones"));
    menu.addItem(QStringLiteral("Aplicaciones"), QStringLiteral("Cruces_Primario"), QStringLiteral("Cruces Primario"));
    menu.addSeparator(QStringLiteral("Aplicaciones"), QStringLiteral("Separador2"));
    QSignalSpy clicked(&menu, &ui::MenuBar::itemClicked);

    QVERIFY(menu.trigger(QStringLiteral("cruces_primario")));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("Cruces_Primario"));

    // Every item of a hidden menu is out of reach, whatever its own state.
    menu.setItemVisible(QStringLiteral("Aplicaciones"), false);
    QVERIFY(menu.isItemVisible(QStringLiteral("Cruces_Primario")));
    QVERIFY(!menu.isReachable(QStringLiteral("Cruces_Primario")));
    QVERIFY(!menu.trigger(QStringLiteral("Cruces_Primario")));
    QCOMPARE(clicked.count(), 1);

    menu.setItemColors(QStringLiteral("Cruces_Primario"), Qt::gray, Qt::darkBlue);
    QCOMPARE(menu.menu(QStringLiteral("Aplicaciones"))->palette().color(QPalette::Highlight), QColor(Qt::darkBlue));
}

// Alt with a menu's letter in another window opens the bar's menu, its first item chosen as the
// bar's own mnemonic leaves it; Esc closes it and gives the keyboard back to the field it came
// from. A letter no menu has stays with the window.
void TestBars::menusReachedFromEveryWindow()
{
    QWidget main;
    auto *bar = new ui::MenuBar(&main);
    bar->addMenu(QStringLiteral("Pizarras"), QStringLiteral("&Pizarras"));
    bar->addItem(QStringLiteral("Pizarras"), QStringLiteral("Ofertas"), QStringLiteral("Ofertas"));
    bar->addMenu(QStringLiteral("Ofertas_Previas"), QStringLiteral("&Ofertas Previas"));
    bar->setItemVisible(QStringLiteral("Ofertas_Previas"), false);
    bar->reachFromEveryWindow();
    main.resize(600, 100);
    main.show();
    QWidget board;
    auto *field = new QLineEdit(&board);
    board.show();
    board.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&board));
    field->setFocus();

    QTest::keyClick(field, Qt::Key_P, Qt::AltModifier);
    QMenu *menu = bar->menu(QStringLiteral("Pizarras"));
    QTRY_VERIFY(QApplication::activePopupWidget() == menu);
    QCOMPARE(menu->activeAction(), bar->item(QStringLiteral("Ofertas")));
    QCOMPARE(field->text(), QString());

    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QTRY_VERIFY(board.isActiveWindow());
    QTRY_VERIFY(QApplication::focusWidget() == field);

    // A hidden menu's letter, and a letter of no menu, are the window's.
    QTest::keyClick(field, Qt::Key_O, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::AltModifier);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(board.isActiveWindow());
}

void TestBars::checkBoxReportsEveryChange()
{
    ui::CheckBox box;
    QSignalSpy changes(&box, &ui::CheckBox::changed);
    box.setValue(1);
    QCOMPARE(box.value(), 1);
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton);
    QCOMPARE(box.value(), 0);
    box.setValue(0); // no change of the value, no event
    QCOMPARE(changes.count(), 2);
}

QTEST_MAIN(TestBars)
#include "tst_bars.moc"
