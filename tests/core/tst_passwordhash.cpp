#include "core/passwordhash.h"

#include <QtTest>

using vaduru::PasswordHash;

// Hashes stored in users' rows outlive every change of how they are computed: these were made
// by an earlier build of the terminal and must keep verifying.
class TestPasswordHash : public QObject {
    Q_OBJECT

private slots:
    void storedHashesStillVerify_data();
    void storedHashesStillVerify();
    void newHashVerifiesOnlyItsPassword();
    void checkAheadGivesTheSameAnswers();
};

void TestPasswordHash::storedHashesStillVerify_data()
{
    // clang-format off
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("stored");
    QTest::newRow("sign-on rounds, non-ASCII")
        << QStringLiteral("Clave$Segura1ñ")
        << QStringLiteral("pbkdf2-sha256$60000$Ut1zJ0IKhp1bRjN7DC+wXQ==$mE/YaLARysXt/NYAIVdneQJlThz58YjtkRMw1ZnHXDM=");
    QTest::newRow("few rounds")
        << QStringLiteral("abc")
        << QStringLiteral("pbkdf2-sha256$1000$V1Pz/nxaugsT2W8Q2mHE/g==$uOCLLR5MWKkuj+03YMxRwvFICKIDqMGKByydExNhGaA=");
    // clang-format on
}

void TestPasswordHash::storedHashesStillVerify()
{
    QFETCH(QString, password);
    QFETCH(QString, stored);
    QVERIFY(PasswordHash::verify(password, stored));
    QVERIFY(!PasswordHash::verify(password + u'x', stored));
    QVERIFY(!PasswordHash::verify(QString(), stored));
}

void TestPasswordHash::newHashVerifiesOnlyItsPassword()
{
    const QString stored = PasswordHash::make(QStringLiteral("Nueva2026x"), 1000);
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(stored.startsWith(QLatin1String("pbkdf2-sha256-digest$1000$")));
    QVERIFY(PasswordHash::verify(QStringLiteral("Nueva2026x"), stored));
    // What a check sends is the derived record; only its digest is stored, and the stored value
    // is no derived record of its own.
    const QString derived = PasswordHash::derived(QStringLiteral("Nueva2026x"), PasswordHash::parametersOf(stored));
    QVERIFY(derived.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    QCOMPARE(PasswordHash::storedFrom(derived), stored);
    QVERIFY(derived != stored);
    QCOMPARE(PasswordHash::storedFrom(stored), QString());
    // A hash stored before, in the derived form itself, still verifies (the local log's file).
    QVERIFY(PasswordHash::verify(QStringLiteral("Nueva2026x"), derived));
    QVERIFY(!PasswordHash::verify(QStringLiteral("Nueva2026"), derived));
    QVERIFY(!PasswordHash::verify(QStringLiteral("nueva2026x"), stored));
    QVERIFY(PasswordHash::make(QStringLiteral("Nueva2026x"), 1000) != stored); // a fresh salt each time
}

// A check started ahead answers the later verify of its own pair, once; other pairs, and the same
// pair again, are derived as before.
void TestPasswordHash::checkAheadGivesTheSameAnswers()
{
    const QString stored = PasswordHash::make(QStringLiteral("Clave2026"), 1000);
    PasswordHash::verifyAhead(QStringLiteral("Clave2026"), stored);
    PasswordHash::verifyAhead(QStringLiteral("clave2026"), stored);
    PasswordHash::verifyAhead(QStringLiteral("Clave2026"), QStringLiteral("not a hash"));
    QVERIFY(!PasswordHash::verify(QStringLiteral("Otra"), stored));
    QVERIFY(PasswordHash::verify(QStringLiteral("Clave2026"), stored));
    QVERIFY(!PasswordHash::verify(QStringLiteral("clave2026"), stored));
    QVERIFY(PasswordHash::verify(QStringLiteral("Clave2026"), stored));
    QVERIFY(!PasswordHash::verify(QStringLiteral("Clave2026"), QStringLiteral("not a hash")));
}

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
