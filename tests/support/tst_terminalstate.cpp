// The tests' reset of the terminal's process-wide state: every global the terminal's headers
// declare is in it, and it puts them back, with the services' seams.

#include "tests/support/terminalstate.h"

#include "core/marketparameters.h"
#include "core/signedonsession.h"
#include "core/vaduru.h"
#include "lookups/clListaValores.h"
#include "platform/base/testseam.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// The folders of the terminal whose headers may declare its globals.
const char *const kTerminalFolders[] = {"core",   "session", "mainwindow", "lookups", "market",
                                        "orders", "offers",  "auctions",   "clients", "windowbase"};

// A declaration with its template arguments taken out ("std::function<void(int)> f;" becomes
// "std::function f;"), so that the parentheses left belong to the declaration itself.
QString withoutTemplateArguments(const QString &declaration)
{
    QString plain;
    int depth = 0;
    for (const QChar c : declaration) {
        if (c == u'<')
            ++depth;
        else if (c == u'>')
            --depth;
        else if (depth == 0)
            plain += c;
    }
    return plain;
}

// The variables a line declares as "inline" (mutable, at namespace or class scope); none for a
// constant, a function or anything else.
QStringList variablesDeclaredBy(const QString &line)
{
    static const QRegularExpression start(QStringLiteral(R"(^\s*(static\s+)?inline\s+)"));
    static const QRegularExpression constant(QStringLiteral(R"(^\s*(static\s+)?inline\s+(constexpr|const)\b)"));
    static const QRegularExpression initialiser(QStringLiteral(R"(\s*(=[^,;]*|\{[^}]*\}))"));
    static const QRegularExpression name(QStringLiteral(R"(([A-Za-z_]\w*)\s*$)"));
    const QString code = line.section(QStringLiteral("//"), 0, 0).trimmed();
    if (!start.match(code).hasMatch() || constant.match(code).hasMatch() || !code.endsWith(u';'))
        return {};
    const QString plain = withoutTemplateArguments(code);
    const qsizetype equals = plain.indexOf(u'=');
    const qsizetype paren = plain.indexOf(u'(');
    if (paren >= 0 && (equals < 0 || paren < equals))
        return {}; // a function
    QString declarators = plain;
    declarators.remove(initialiser);
    declarators.chop(1); // ';'
    QStringList variables;
    for (const QString &declarator : declarators.split(u',')) {
        const QRegularExpressionMatch found = name.match(declarator);
        if (found.hasMatch())
            variables << found.captured(1);
    }
    return variables;
}

} // namespace

class TestTerminalState : public QObject {
    Q_OBJECT
private slots:
    void readsTheDeclarations_data();
    void readsTheDeclarations();
    void everyGlobalOfTheTerminalIsReset();
    void resetPutsTheGlobalsAndSeamsBack();
};

void TestTerminalState::readsTheDeclarations_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("variables");
    // clang-format off
    QTest::newRow("one") << "inline QString gUsuario;" << QStringList{"gUsuario"};
    QTest::newRow("initialised") << "inline QString gError = QStringLiteral(\"N\"); // \"N\"" << QStringList{"gError"};
    QTest::newRow("several") << "inline qint16 gParRA1 = 0, gParRA2 = 0; // repo" << QStringList{"gParRA1", "gParRA2"};
    QTest::newRow("template") << "inline std::unique_ptr<clListaValores> gListaValores;" << QStringList{"gListaValores"};
    QTest::newRow("function type") << "inline std::function<void(qint64 row)> hook;" << QStringList{"hook"};
    QTest::newRow("braces") << "    static inline int count{0};" << QStringList{"count"};
    QTest::newRow("constant") << "inline constexpr const char *kName = \"x\";" << QStringList{};
    QTest::newRow("const") << "inline const QString kText = QStringLiteral(\"x\");" << QStringList{};
    QTest::newRow("function") << "inline QString valuesOf(const QWidget *window);" << QStringList{};
    QTest::newRow("function body") << "inline bool shown(const QWidget *w) { return w->isVisible(); }" << QStringList{};
    QTest::newRow("comment") << "// inline QString gOld;" << QStringList{};
    // clang-format on
}

void TestTerminalState::readsTheDeclarations()
{
    QFETCH(QString, line);
    QFETCH(QStringList, variables);
    QCOMPARE(variablesDeclaredBy(line), variables);
}

// A global added to the terminal and not to the reset would carry one test's state into the next.
void TestTerminalState::everyGlobalOfTheTerminalIsReset()
{
    const QStringList reset = testing::resetGlobalNames();
    QStringList declared;
    QStringList missing;
    for (const char *folder : kTerminalFolders) {
        QDirIterator headers(QStringLiteral(DUD2_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.h")},
                             QDir::Files, QDirIterator::Subdirectories);
        while (headers.hasNext()) {
            QFile header(headers.next());
            QVERIFY2(header.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(header.fileName()));
            const QStringList lines = QString::fromUtf8(header.readAll()).split(u'\n');
            for (const QString &line : lines) {
                for (const QString &variable : variablesDeclaredBy(line)) {
                    declared << variable;
                    if (!reset.contains(variable))
                        missing << QFileInfo(header).fileName() + u':' + variable;
                }
            }
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not reset: ") + missing.join(u' ')));
    // The reading found the globals at all: the reset names nothing the headers do not declare.
    declared.sort();
    QStringList expected = reset;
    expected.sort();
    QCOMPARE(declared, expected);
}

void TestTerminalState::resetPutsTheGlobalsAndSeamsBack()
{
    using namespace vaduru;
    gUsuario = QStringLiteral("OPER1");
    gError = QStringLiteral("S");
    gParT21 = 2;
    gParSR = QStringLiteral("S");
    gColorB1 = QStringLiteral("255");
    gLadoSector = 1;
    OfertaSeleccionada.numord = 1002;
    gListaValores = std::make_unique<clListaValores>();
    static ui::TestSeam<std::function<void()>> seam;
    seam.set([] {});
    beginSignedOnSession(QStringLiteral("a-secret"));

    testing::resetSession();

    QCOMPARE(gUsuario, QString());
    QCOMPARE(gError, QStringLiteral("N"));
    QCOMPARE(gParT21, 0);
    QCOMPARE(gParSR, QString());
    QCOMPARE(gColorB1, QString());
    QCOMPARE(gLadoSector, 0);
    QCOMPARE(OfertaSeleccionada.numord, 0);
    QVERIFY(!gListaValores);
    QVERIFY(!seam.standIn());
    QVERIFY(!hasSignedOnSession());
}

QTEST_GUILESS_MAIN(TestTerminalState)
#include "tst_terminalstate.moc"
