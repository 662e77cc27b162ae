#pragma once

#include "windowbase/windowbase.h"

#include "platform/db/recordset.h"
#include "windowbase/windownames.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QUdpSocket;

// The start-up window: refuses a second terminal, loads the configuration from the database,
// guards the notification port, checks the workstation's settings one after the other on
// chained timers, keeps the local log file, then makes the sign-on window visible. After the
// sign-on it hands over to the next window and starts the connection monitor.
class frmInicio : public vaduru::WindowBase<QWidget> {
    Q_OBJECT

public:
    static constexpr const char *kName = vaduru::names::startup;
    explicit frmInicio(QWidget *parent = nullptr);
    ~frmInicio() override;

    // The recordset opener of the start-up queries, on gCnn, under the window's caption.
    bool gOpenRS_Ctrver(db::Recordset &recordset, const QString &sql, const QVariantList &params = {});

    QLabel *lblSubtitulo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lbl_01 = nullptr;
    QLabel *lbl_02 = nullptr;
    QLabel *lbl_03 = nullptr;
    QLabel *lbl_04 = nullptr;
    QLabel *lbl_05 = nullptr;
    QLabel *lblLogin = nullptr;

    QTimer *chk01 = nullptr;
    QTimer *chk02 = nullptr;
    QTimer *chk03 = nullptr;
    QTimer *chk04 = nullptr;
    QTimer *chk05 = nullptr;
    QTimer *chkLogin = nullptr; // enabled by the sign-on once it is accepted or abandoned

    QUdpSocket *socketkey = nullptr;

    // A workstation setting the chain checks.
    struct SettingCheck;

protected:
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    // The window's load: instance checks, configuration, port guard, then the first check.
    void Form_Load() override;

private:
    bool instanceChecks();
    void tellRunningOnAnotherDisplay(const QString &display);
    bool CargarConfiguracion();
    bool loadVersion();
    bool loadServer();
    void guardNotificationPort();
    void IniciarChequeos();

    void startStep(QLabel *label, const QString &text, QTimer *step);
    void chk01_Timer();
    void chk02_Timer();
    void chk03_Timer();
    void chk04_Timer();
    void chk05_Timer();
    void chkLogin_Timer();
    void showLogStatus(const QString &text);

    bool runCheck(const SettingCheck &check, QLabel *label, bool *flag);
    void askForCorrections();
    bool writeCorrections();
    // The window that follows the sign-on, opened by its name.
    void openNextWindow(const char *name);
    void startMonitor();

    // Runs one step of the window; a failure is reported under the window's caption.
    bool guarded(const std::function<void()> &step);
    void stopStartUp(const QString &message, const QString &title);

    bool ErrorConfig = false;
    bool ErrorOracle = false;
    bool ErrorDecimal = false;
    bool ErrorMiles = false;
    bool ErrorFecha = false;
    QStringList m_settingLines; // the lines the settings dialog lists
    bool m_maintainingLog = false;
};
