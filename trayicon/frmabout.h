#pragma once

#include "trayicon/nuvik_global.h"

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

namespace nuvik {

class Label3D;

// The about form of the library. It has no close command of its own: "&OK" closes it.
// Pressing the mouse on the form, the logo or a 3-D label drags the window.
class NUVIK_EXPORT frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *Image1;
    Label3D *Label3D1;
    Label3D *Label3D2;
    QLabel *Label5;
    QLabel *Label2;
    QPushButton *Command1;

    // The address the web link opens: "http://" is put in front unless it is there already.
    static QUrl webAddress(const QString &address);
    // A new message to the author, with the product and version as its subject.
    static QUrl mailAddress(const QString &address, const QString &subject);

    // Opens an address with the desktop; tests replace it.
    using UrlOpener = std::function<void(const QUrl &url)>;
    static void setUrlOpener(UrlOpener opener); // empty: the desktop's

    void reject() override; // Esc and the window manager's close do not close this form

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void highlightLink(QLabel *link, bool on);
    void openWeb();
    void openMail();
};

} // namespace nuvik
