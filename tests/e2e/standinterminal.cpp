// The dealing terminal with one more line in its window table: a stand-in for the secondary order
// window, so that the desktop run reaches the lookups the way an operator does (board, F2, F9 in
// a field) before the order windows themselves are there. Everything else is DUD2 as it ships.
//
// The stand-in's title tells what the lookups wrote into it, so that the run waits for a title.

#include "core/signedonsession.h"
#include "core/vaduru.h"
#include "lookups/clientpickercaller.h"
#include "lookups/issuereceivers.h"
#include "mainwindow/terminalwindows.h"
#include "platform/base/messagebox.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/widgetmessagebox.h"
#include "session/frmLogin.h"
#include "windowbase/childwindows.h"
#include "windowbase/windowbase.h"

#include <QApplication>
#include <QFormLayout>

using namespace vaduru;

namespace {

// Replaces one entry of the terminal's window table with a small dialog of two text fields and
// then runs the program from its sign-on window. Keys pressed in the fields fill the shared search
// or offer state and open a lookup window. The choice comes back through the overridden receiver
// methods, which store it in a field or member. The window title is rebuilt from those values, and
// it is the dialog's only output for the desktop tests to read.
constexpr int kEscape = 27;
constexpr int kF4 = 115;
constexpr int kF9 = 120;

class StandInOrderWindow : public WindowBase<QDialog>,
                           public ClientPickerCaller,
                           public IssueReceiver,
                           public IndividualTitleReceiver {
public:
    static constexpr const char *kName = "FrmOBRIX110200";

    explicit StandInOrderWindow(QWidget *owner)
        : WindowBase(kName, owner)
    {
        auto *form = new QFormLayout(this);
        VALORX = field(form, "VALORX");
        CODCLI = field(form, "CODCLI");
        connect(VALORX, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
            if (keyCode == kF9)
                openIssueList();
            else if (keyCode == kF4)
                openIndividualTitle();
            else if (keyCode == kEscape)
                close();
        });
        connect(CODCLI, &ui::InputField::keyDown, this, [this](int keyCode, Qt::KeyboardModifiers) {
            if (keyCode == kF9)
                openClientPicker(*this, *this,
                                 {pickercaller::kSecondaryOrder, ClientBlock::Seller, QStringLiteral("V"),
                                  QStringLiteral("s"), gCasa, gNegAfp});
            else if (keyCode == kEscape)
                close();
        });
        resize(400, 120);
        // Gives the window its recognisable title, with empty values, before any lookup has run.
        showState();
    }

    QString pickerBlock() const override { return m_text1; }
    void setPickerBlock(const QString &text1) override { m_text1 = text1; }
    bool isClientValidated(ClientBlock block) const override { return m_validated[int(block)]; }
    void markClientValidated(ClientBlock block) override
    {
        m_validated[int(block)] = true;
        showState();
    }
    // Stores the value without rebuilding the title. The title catches up at the next showState,
    // which markClientValidated calls, so a value written after that mark stays out of the title
    // for the time being.
    void writeClientField(ClientBlock block, ClientField field, const QVariant &value) override
    {
        // The dialog has a single client, the seller, so values for another block are dropped.
        if (block != ClientBlock::Seller)
            return;
        if (field == ClientField::Code)
            CODCLI->setText(value.toString());
        else if (field == ClientField::Sector)
            m_sector = value.toString();
        else if (field == ClientField::AccountCode)
            m_account = value.toString();
    }
    QString sector(ClientBlock block) const override { return block == ClientBlock::Seller ? m_sector : QString(); }
    QString orderSide() const override { return QStringLiteral("V"); }

    void receiveIssue(const QString &issueKey) override
    {
        // The text is set first because showState reads the issue back from the field.
        VALORX->setText(issueKey);
        showState();
    }
    void receiveIndividualTitle(const IndividualTitle &title) override
    {
        m_maturity = title.maturity.toString(QStringLiteral("dd/MM/yyyy"));
        showState();
    }

private:
    ui::TextField *field(QFormLayout *form, const char *name)
    {
        auto *edit = new ui::TextField(this);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromLatin1(name), edit);
        return edit;
    }

    void openIssueList()
    {
        // The search context is shared, so it is cleared first to keep criteria of an earlier
        // search out of this one, and it is filled before the list opens.
        ContextoBusqueda = {};
        ContextoBusqueda.CODMER = QStringLiteral("s");
        ContextoBusqueda.MODNEG = QStringLiteral("N");
        openChildWindow(QStringLiteral("FrmOBRIXEmisiones"), this);
    }

    // The order window's detail button: the individual title's characteristics of its issue.
    void openIndividualTitle()
    {
        // With no issue typed there is nothing to detail, so F4 leaves the shared offer untouched.
        if (VALORX->text().isEmpty())
            return;
        gModoDetalle = QString::fromLatin1(detailmode::kIndividualTitle);
        OfertaSeleccionada.valorx = VALORX->text();
        OfertaSeleccionada.tiptas = QStringLiteral("F");
        openChildWindow(QStringLiteral("frmOBRIX120001"), this);
    }

    void showState()
    {
        // The desktop run matches this text by pattern, for example "VALORX=BE2031A " with its
        // trailing space and "F_VENT=31/12/2030" at the very end, so labels, order and spacing
        // must stay. Passing all values in one arg call keeps a percent sign typed in a field from
        // being taken as a placeholder.
        setWindowTitle(QStringLiteral("Orden de prueba VALORX=%1 CODCLI=%2 CODSEC=%3 CTACOD=%4 validado=%5 F_VENT=%6")
                           .arg(VALORX->text(), CODCLI->text(), m_sector, m_account,
                                m_validated[0] ? QStringLiteral("S") : QStringLiteral("N"), m_maturity));
    }

    ui::TextField *VALORX = nullptr;
    ui::TextField *CODCLI = nullptr;
    QString m_text1;
    // Indexed by the numeric value of ClientBlock, which must be 0 or 1; the title shows element
    // 0.
    bool m_validated[2] = {false, false};
    QString m_sector;
    QString m_account;
    QString m_maturity;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DUD2"));
    QApplication::setApplicationVersion(QStringLiteral(DUD2_VERSION));
    installSignedOnSessionSteps(); // as DUD2 starts: before the first connection
    ui::installWidgetMessageBoxes();
    ui::installResponderFromEnvironment();

    // The stand-in takes the place of the terminal's own window of that name.
    QList<ChildWindow> windows = terminalWindows();
    windows.removeIf([](const ChildWindow &window) { return window.name == QLatin1String(StandInOrderWindow::kName); });
    installChildWindows(windows << childWindow<StandInOrderWindow>());
    auto *login = new frmLogin;
    login->loadWindow();
    const int exitCode = app.exec();
    // Runs once the event loop has returned, while the application object still exists.
    endSignedOnSession();
    return exitCode;
}
