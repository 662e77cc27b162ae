#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the other running copies of a program in this desktop session are doing, as the
// start-up needs to know before it goes on: which of the given window titles they show, and
// whether any of them is hung. A copy that answers is alive, whatever it shows (a terminal at
// its start-up or sign-on shows no window of the list yet); only a copy that does not answer
// by the deadline is hung.
struct OtherInstances {
    QStringList titlesShown; // of the titles asked, those some copy shows, in the order asked
    QList<qint64> showing;   // the copies that show them
    bool anyAnswered = false;
    bool olderAnswered = false; // a copy that started before this process answered
    std::optional<qint64> hung; // the first copy (by process number) that did not answer
    // Where the copies that answered show their windows: some on this process's display (or
    // one that did not say), and the other displays, in the order the copies answered.
    bool answeredOnThisDisplay = false;
    QStringList otherDisplays;
};

// Reads the process table (processes::table()) and asks each other copy through the window
// directory, all within the one deadline.
OtherInstances lookAtOtherInstances(const QString &program, const QStringList &titles, QDeadlineTimer deadline);

// How long a copy may take to answer. A healthy terminal can be held for the messaging
// library's whole time limit by a call to the exchange's server (the calls block its only
// thread), so it is not taken as hung before that has passed.
int answerTimeMilliseconds();
