/*
 * Checks the fixed-width records exchanged with the messaging server and the texts shown for its
 * numeric reply codes. Field positions are held in tables kept apart from the record classes, and
 * each field is written and compared against the whole buffer, so a shifted or spilling field
 * shows up. Further tests fix how text, numbers and dates become bytes, and what the parallel
 * array of lengths holds. The rest covers Manejo_Errores, which turns a code and an offer
 * reference into a message, with a fallback for codes that have no text.
 */
#include "core/messagingcodes.h"
#include "core/messagingrecords.h"

#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace vaduru;

namespace {

// Offsets count bytes from 0. A field's position in its list matters as well: the first entry is
// field number 1 when a field is addressed by number.
struct ExpectedField {
    const char *name;
    int offset;
    int width;
};

// The record layouts as the exchange's server reads them, written out independently of the code.
const QList<ExpectedField> kSessionFields = {
    {"codusu", 0, 21}, {"numipe", 21, 16}, {"codmie", 37, 21}, {"codcas", 58, 3},
    {"modulo", 61, 1}, {"acceso", 62, 1},  {"tipmer", 63, 1},
};

// The 47 fields end at 298 + 1 = 299 bytes. Inserting or widening a field moves the offset of each
// one after it.
const QList<ExpectedField> kOrderFields = {
    {"codusu", 0, 21},   {"codope", 21, 3},   {"numord", 24, 7},  {"fecord", 31, 11},  {"tipord", 42, 1},
    {"codmer", 43, 1},   {"modneg", 44, 1},   {"codtit", 45, 16}, {"cserie", 61, 13},  {"codemi", 74, 4},
    {"tiptit", 78, 3},   {"plaord", 81, 4},   {"plaliq", 85, 4},  {"valnom", 89, 15},  {"precio", 104, 15},
    {"fecven", 119, 11}, {"codmie", 130, 21}, {"codacb", 151, 4}, {"codcas", 155, 3},  {"codclb", 158, 3},
    {"ctacli", 161, 5},  {"ctacod", 166, 6},  {"ctatcu", 172, 3}, {"comccb", 175, 12}, {"codclc", 187, 7},
    {"c_dclb", 194, 3},  {"c_acli", 197, 5},  {"c_acod", 202, 6}, {"c_atcu", 208, 3},  {"c_mccb", 211, 12},
    {"c_dclc", 223, 7},  {"reserv", 230, 2},  {"op_esp", 232, 2}, {"op_int", 234, 2},  {"tn_ord", 236, 1},
    {"numref", 237, 11}, {"codccp", 248, 3},  {"condic", 251, 1}, {"f_vent", 252, 11}, {"conamo", 263, 2},
    {"t_indv", 265, 2},  {"titref", 267, 11}, {"period", 278, 3}, {"tasvig", 281, 14}, {"no_mul", 295, 2},
    {"rentax", 297, 1},  {"tn_ind", 298, 1},
};

const QList<ExpectedField> kAuctionFields = {
    {"codusu", 0, 21},  {"codope", 21, 3},  {"numsub", 24, 7},  {"fecsub", 31, 11},  {"codmer", 42, 1},
    {"modneg", 43, 1},  {"codmie", 44, 21}, {"codacb", 65, 4},  {"codcas", 69, 3},   {"accion", 72, 1},
    {"monpar", 73, 15}, {"posici", 88, 15}, {"numpar", 103, 7}, {"numpuj", 110, 11},
};

// The same field name can sit elsewhere in another record: codcas is at 24 here and at 58 in the
// session record.
const QList<ExpectedField> kSignalFields = {{"codusu", 0, 21}, {"codope", 21, 3}, {"codcas", 24, 3}, {"reserv", 27, 1}};

// Any name not matched above yields a RegistroSenal, so a new record kind needs its own branch
// here, or it would be tested against the wrong class.
std::unique_ptr<FixedWidthRecord> makeRecord(const QByteArray &kind)
{
    if (kind == "RegistroSesion")
        return std::make_unique<RegistroSesion>();
    if (kind == "RegistroOrden")
        return std::make_unique<RegistroOrden>();
    if (kind == "RegistroSubasta")
        return std::make_unique<RegistroSubasta>();
    return std::make_unique<RegistroSenal>();
}

// Padding as the records write it: the unused rest of a field that has been set is blanks, not NUL
// bytes.
QByteArray blanks(int count)
{
    return QByteArray(count, ' ');
}

} // namespace

class TestMessagingRecords : public QObject {
    Q_OBJECT

private slots:
    void fieldsSitAtTheirOffsets_data();
    void fieldsSitAtTheirOffsets();
    void signOnRecordByteForByte();
    void unsetIsNulAndEmptyIsBlank();
    void textBecomesOneBytePerCharacter_data();
    void textBecomesOneBytePerCharacter();
    void numbersAndDatesIgnoreTheLocale();
    void signalRecordAsSent();
    void unknownFieldsAreRefused();
    void overlongValuesAreFoundBeforeTheyAreCut();

    void replyTexts_data();
    void replyTexts();
    void codesWithoutTextFallBack_data();
    void codesWithoutTextFallBack();
    void referenceIsInsertedUnchanged_data();
    void referenceIsInsertedUnchanged();
};

void TestMessagingRecords::fieldsSitAtTheirOffsets_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    const QList<std::pair<QByteArray, QList<ExpectedField>>> records = {{"RegistroSesion", kSessionFields},
                                                                        {"RegistroOrden", kOrderFields},
                                                                        {"RegistroSubasta", kAuctionFields},
                                                                        {"RegistroSenal", kSignalFields}};
    // The sizes are written out and not summed from the fields, which makes them a second,
    // separate check on the layout.
    const QHash<QByteArray, int> sizes = {
        {"RegistroSesion", 64}, {"RegistroOrden", 299}, {"RegistroSubasta", 121}, {"RegistroSenal", 28}};
    for (const auto &[kind, fields] : records) {
        for (int i = 0; i < fields.size(); ++i) {
            const ExpectedField &field = fields[i];
            // One data row per field, tagged for instance "RegistroOrden 3 numord", so a failure
            // names the field directly. The number is i + 1 because record fields count from 1.
            QTest::addRow("%s %d %s", kind.constData(), i + 1, field.name)
                << kind << sizes.value(kind) << QByteArray(field.name) << i + 1 << field.offset << field.width;
        }
    }
    // clang-format on
}

// A value longer than its field fills exactly that field (cut at the width) and nothing else,
// whether the field is named or numbered; the length array holds the width, or 0 for one byte.
void TestMessagingRecords::fieldsSitAtTheirOffsets()
{
    QFETCH(QByteArray, kind);
    QFETCH(int, size);
    QFETCH(QByteArray, name);
    QFETCH(int, number);
    QFETCH(int, offset);
    QFETCH(int, width);

    // A fresh record is used for each way of addressing, so the second pass cannot succeed on
    // bytes left by the first.
    for (const bool byNumber : {false, true}) {
        const auto record = makeRecord(kind);
        QCOMPARE(record->size(), size);
        // Three characters more than fit: without the cut they would run into the following field,
        // or past the end of the record for the last one.
        const QString value = QString(width + 3, u'X');
        if (byNumber)
            record->setText(number, value);
        else
            record->setText(name.toStdString(), value);
        // The whole buffer is compared, so each byte outside the field must still be NUL.
        QByteArray expected(size, '\0');
        expected.replace(offset, width, QByteArray(width, 'X'));
        QCOMPARE(record->bytes(), expected);
        QList<qint32> lengths(record->fieldCount(), 0);
        // One-byte fields report length 0 even when they are set, so a length of 0 does not prove
        // that a field is unset.
        lengths[number - 1] = width > 1 ? width : 0;
        QCOMPARE(record->lengths(), lengths);
    }
}

// A complete sign-on record with tipmer left unset, which gives the single NUL at the end. The
// parts add up to 21 + 16 + 21 + 3 + 1 + 1 + 1 = 64 bytes.
void TestMessagingRecords::signOnRecordByteForByte()
{
    RegistroSesion record;
    record.setText("codusu", u"OPER1");
    record.setText("numipe", u"10.1.2.3");
    record.setText("codmie", u"OPER1");
    record.setText("codcas", u"005");
    record.setText("modulo", u"O");
    record.setText("acceso", u"C");

    const QByteArray expected =
        "OPER1" + blanks(16) + "10.1.2.3" + blanks(8) + "OPER1" + blanks(16) + "005" + "O" + "C" + QByteArray(1, '\0');
    QCOMPARE(record.bytes().size(), 64);
    QCOMPARE(record.bytes(), expected);
    // Lengths count the characters written before padding: "OPER1" gives 5 in a field of 21. The
    // last three are one-byte fields and stay at 0.
    QCOMPARE(record.lengths(), (QList<qint32>{5, 8, 5, 3, 0, 0, 0}));
}

// The bytes keep a distinction the lengths lose: a field never set is NUL, one set to empty text
// is blanks, and both report length 0.
void TestMessagingRecords::unsetIsNulAndEmptyIsBlank()
{
    RegistroOrden record;
    record.setText("numord", u"");
    record.setText("condic", u"");
    QCOMPARE(record.field("numord"), blanks(7));
    QCOMPARE(record.field("condic"), blanks(1));
    QCOMPARE(record.field("fecord"), QByteArray(11, '\0'));
    QCOMPARE(record.field("reserv"), QByteArray(2, '\0'));
    // Index 2 is numord, field number 3: the list of lengths starts at 0 while field numbers start
    // at 1.
    QCOMPARE(record.lengths()[2], 0);

    // Setting a field again replaces the whole width; clear() goes back to zeros.
    record.setText("numord", u"1234567");
    // The shorter value must not leave the tail of the longer one behind: without fresh padding
    // the field would read "1534567".
    record.setText("numord", u"15");
    QCOMPARE(record.field("numord"), QByteArray("15     "));
    QCOMPARE(record.lengths()[2], 2);
    record.clear();
    QCOMPARE(record.bytes(), QByteArray(299, '\0'));
    QCOMPARE(record.lengths(), QList<qint32>(47, 0));
}

// The expected bytes follow Windows code page 1252. A character it lacks becomes a single question
// mark, so byte positions keep matching character positions.
void TestMessagingRecords::textBecomesOneBytePerCharacter_data()
{
    // clang-format off
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");
    // The byte literal is split after \xD1 because A is a hexadecimal digit too and would
    // otherwise be read as part of the escape.
    QTest::newRow("Ñ and accents") << QStringLiteral("PEÑA áé")
                                   << QByteArray("PE\xD1"
                                                 "A \xE1\xE9")
                                   << 7;
    // These characters lie in 0x80 to 0x9F, where code page 1252 differs from Latin-1; a plain
    // Latin-1 conversion would lose them.
    QTest::newRow("Windows range") << QStringLiteral("€‘’…") << QByteArray("\x80\x91\x92\x85") << 4;
    QTest::newRow("outside the code page") << QStringLiteral("ЖΩ") << QByteArray("??") << 2;
    // In UTF-16 this character takes two code units, yet it must give one question mark, for a
    // length of 3 and not 4.
    QTest::newRow("one character outside the BMP") << QString::fromUcs4(U"A\U0001F600B") << QByteArray("A?B") << 3;
    // The reported length is that of the cut value, 21, not the number of characters passed in.
    QTest::newRow("cut after the width") << QStringLiteral("ÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑ") << QByteArray(21, '\xD1') << 21;
    // clang-format on
}

void TestMessagingRecords::textBecomesOneBytePerCharacter()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    RegistroSenal record;
    record.setText("codusu", value);
    // The expected bytes are padded to the 21 of codusu, so each data row also checks the blanks
    // after the text.
    QCOMPARE(record.field("codusu"), bytes + blanks(21 - int(bytes.size())));
    QCOMPARE(record.lengths()[0], length);
    QCOMPARE(record.size(), 28);
    // The neighbouring field stays NUL, so converting accented text has not written beyond codusu.
    QCOMPARE(record.field("codope"), QByteArray(3, '\0'));
}

// The Spanish locale writes a decimal comma, so any formatting that followed the default locale
// would produce "1500000,5" and fail here.
void TestMessagingRecords::numbersAndDatesIgnoreTheLocale()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    RegistroOrden record;
    record.setNumber("valnom", 1500000.5);
    record.setNumber("precio", 99.875);
    record.setInteger("numord", 15);
    record.setDate("fecord", QDate(2018, 12, 2));
    record.setDate("fecven", QDate());
    // The old locale is restored before the first comparison, because a failing QCOMPARE returns
    // at once and would leave the Spanish default to the tests that follow.
    QLocale::setDefault(previous);

    QCOMPARE(record.field("valnom"), QByteArray("1500000.5      "));
    QCOMPARE(record.field("precio"), QByteArray("99.875         "));
    QCOMPARE(record.field("numord"), QByteArray("15     "));
    // The day comes before the month: 2 December 2018 is "02/12/2018". That is ten characters in a
    // field of eleven, hence the blank and the length of 10 below.
    QCOMPARE(record.field("fecord"), QByteArray("02/12/2018 "));
    // An invalid date is written as blanks, like empty text, and not left as NUL bytes.
    QCOMPARE(record.field("fecven"), blanks(11));
    QCOMPARE(record.lengths()[3], 10);
}

// The Refresh code goes out as the text "28" in a three-byte field. The unset reserv accounts for
// the closing NUL and for the last length of 0.
void TestMessagingRecords::signalRecordAsSent()
{
    RegistroSenal record;
    record.setText("codusu", u"OPER01");
    record.setText("codope", CodigoSenal::Refresh);
    record.setText("codcas", u"01");
    QCOMPARE(record.bytes(), "OPER01" + blanks(15) + "28 " + "01 " + QByteArray(1, '\0'));
    QCOMPARE(record.lengths(), (QList<qint32>{6, 2, 2, 0}));
}

void TestMessagingRecords::unknownFieldsAreRefused()
{
    RegistroSesion record;
    // The name codope is valid in the other three records but not in this one, so names are looked
    // up per record.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, record.setText("codope", u"2"));
    // Numbers run from 1 to 7 for this record; 0 and 8 are the nearest values outside. The
    // comparison at the end shows that a refused call writes nothing.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, record.setText(0, u"2"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, record.setText(8, u"2"));
    QCOMPARE(record.bytes(), QByteArray(64, '\0'));
}

// Each code with a text of its own, compared character for character, down to the accents and the
// blank that ends text 79. The marker <ref> appears only for 31, 34, 36 and 45, so the same
// argument also shows that the other codes ignore it.
void TestMessagingRecords::replyTexts_data()
{
    // clang-format off
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const QList<std::pair<int, const char *>> table = {
        {0, "No se puede establecer comunicacion desde el equipo"},
        {2, "El usuario no tiene sesiones disponibles"},
        {3, "El equipo utilizado esta registrado como conectado al sistema"},
        {4, "El equipo no esta autorizado para conectarse al sistema"},
        {5, "El servidor no esta disponible"},
        {6, "El usuario ha sido bloqueado"},
        {7, "No se puede eliminar la conexión del usuario."},
        {8, "Usuario no conectado."},
        {9, "No se puede bloquear el usuario."},
        {10, "La operación no aplica para el tipo de usuario."},
        {11, "No se puede eliminar la conexion que origino la oferta"},
        {12, "No se puede agregar la conexión del usuario"},
        {19, "Operación no realizada.Oferta fuera de tiempo"},
        {20, "Accion cancelada porque no esta activa la sesion"},
        {31, "Operación no realizada. Oferta <ref> no está disponible"},
        {32, "No hay ofertas disponibles para eliminar"},
        {34, "Operación no realizada. Oferta <ref> no está disponible"},
        {35, "Monto disponible es menor al requerido"},
        {36, "Operación no realizada. Oferta <ref> no está disponible"},
        {37, "Operación no realizada. Registro problemas el ingreso de la oferta"},
        {38, "Operación no realizada. Registro problemas la operación calzada"},
        {39, "El precio esta fuera de la banda de precios"},
        {40, "No se puede obtener el precio inicial y final  de la banda de precios"},
        {45, "Operación no realizada. Oferta previa <ref> no está disponible"},
        {51, "No se puede obtener la ip activa."},
        {52, "No se puede actualizar el mercado."},
        {53, "Usuario conectado a ese mercado en otro equipo."},
        {54, "El mercado esta bloqueado para el usuario."},
        {55, "No se puede desbloquear el usuario."},
        {57, "Operación no realizada. Registro problemas la operación cerrada"},
        {58, "La operación no aplica para el tipo de mercado y/o modalidad de negociación"},
        {59, "Oferta fuera de tiempo para negociar a T+0"},
        {60, "La operación no aplica para el tipo de oferta"},
        {61, "La contraparte que ingresa la compra no corresponde con la definida en la venta"},
        {62, "Las caracteristicas de las ofertas de compra y venta no cumplen con las reglas del calce"},
        {63, "El monto no cumple con las reglas del calce"},
        {64, "El saldo no cumple con las reglas del calce"},
        {65, "El plazo de la liquidación de la compra no corresponde con las condiciones de la venta"},
        {66, "No se pude obtener el monto de amortización para calcular el nuevo multiplo y minimo"},
        {67, "No se puede puede realizar el calce de la oferta"},
        {68, "Condición especial invalida"},
        {69, "No se puede actualizar la orden"},
        {70, "La operación no aplica para el tipo de emisión"},
        {71, "No se puede obtener el monto minimo y/o múltiplo para la emisión"},
        {72, "No se puede realizar la verificación de calce total"},
        {79, "No se puede obtener la confirmación del servidor "},
    };
    for (const auto &[code, text] : table)
        QTest::addRow("%d", code) << code << QString::fromUtf8(text);
    // clang-format on
}

void TestMessagingRecords::replyTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(Manejo_Errores(qint16(code), QStringLiteral("<ref>")), text);
}

void TestMessagingRecords::codesWithoutTextFallBack_data()
{
    QTest::addColumn<int>("code");
    // The values sit at the edges of the gaps between known codes, for instance 13 and 18 between
    // 12 and 19, followed by a negative code and both ends of the qint16 range.
    for (const int code : {1, 13, 18, 21, 30, 33, 41, 44, 46, 50, 56, 73, 78, 80, -1, 32767, -32768})
        QTest::addRow("%d", code) << code;
}

void TestMessagingRecords::codesWithoutTextFallBack()
{
    QFETCH(int, code);
    // A reference is passed although the fallback text has no place for it; none of it may appear
    // in the result.
    QCOMPARE(Manejo_Errores(qint16(code), QStringLiteral(" No 15 del 12/12/2018")),
             QStringLiteral("Opción Invalida .... Revise la version de su programa."));
}

void TestMessagingRecords::referenceIsInsertedUnchanged_data()
{
    // clang-format off
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("text");
    // The reference brings its own leading blank, and the sentence has one before it too, so two
    // blanks in a row are expected. The text is inserted as given, with no trimming or collapsing.
    QTest::newRow("order reference") << 31 << QStringLiteral(" No 15 del 12/12/2018")
                                     << QStringLiteral(
                                            "Operación no realizada. Oferta  No 15 del 12/12/2018 no está disponible");
    // With no reference to insert, the blanks on both sides stay, again leaving two in a row.
    QTest::newRow("empty previous offer") << 45 << QString() << QStringLiteral("Operación no realizada. Oferta previa  no está disponible");
    QTest::newRow("not trimmed") << 36 << QStringLiteral("  x  ") << QStringLiteral("Operación no realizada. Oferta   x   no está disponible");
    QTest::newRow("ignored elsewhere") << 5 << QStringLiteral(" No 15") << QStringLiteral("El servidor no esta disponible");
    // clang-format on
}

void TestMessagingRecords::referenceIsInsertedUnchanged()
{
    QFETCH(int, code);
    QFETCH(QString, reference);
    QFETCH(QString, text);
    QCOMPARE(Manejo_Errores(qint16(code), reference), text);
}

void TestMessagingRecords::overlongValuesAreFoundBeforeTheyAreCut()
{
    // The record can be const because fits() and width() only look at the layout. Since setText()
    // cuts a long value without an error, a caller that must not lose characters has to ask fits()
    // first.
    const RegistroOrden record;
    // ctacli holds five bytes: the fifth character fits, the sixth would be cut away unseen.
    QVERIFY(record.fits("ctacli", u"12345"));
    QVERIFY(!record.fits("ctacli", u"123456"));
    QVERIFY(record.fits("ctacli", u""));
    // Characters count as the bytes they become: an accented letter is one byte, not two.
    QVERIFY(record.fits("codcas", u"ÑÑÑ"));
    // Four characters for a width of three. Counted as UTF-8, even the three accepted above would
    // take six bytes and be refused.
    QVERIFY(!record.fits("codcas", u"ÑÑÑÑ"));
    QCOMPARE(record.width("codmie"), 21);
    QCOMPARE(overlongValueText(QStringLiteral("CTACLI")),
             QStringLiteral("El valor de CTACLI excede el largo permitido ...Verifique"));
}

QTEST_GUILESS_MAIN(TestMessagingRecords)
#include "tst_messagingrecords.moc"
