#include "consultor/RedactarCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "VentanaDePrueba.h"

#include "comun/Grafemas.h"
#include "consultor/ComponentesCV.h"
#include "consultor/NivelCV.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ConsultorPrueba;
using E = EntornoSesion;

namespace {

// Undefined leaves out "datos" entirely, while any other value is stored as given. That allows a
// suggestion of the wrong type, such as the number 3.
QJsonObject respuesta(const QString &estado, const QJsonValue &sugerencia = QJsonValue::Undefined)
{
    QJsonObject mensaje {{"id", 1}, {"rol", "corvalis"}, {"estado", estado}, {"contenido", "…"}};
    if (!sugerencia.isUndefined())
        mensaje.insert("datos", QJsonObject {{"sugerencia", sugerencia}});
    return mensaje;
}

// The text is a JSON value and not a string so that laCita_data() can build a line whose text is a
// number.
QJsonObject renglon(const QJsonValue &texto)
{
    return {{"id", "a1"}, {"tipo", "action"}, {"texto", texto}};
}

// The labels start out empty; a test that needs a chip already chosen sets them afterwards. A
// value in sobre makes the request one for other versions of an earlier answer.
Corvalis::Pedido pedidoDe(const QString &tipo, const QJsonObject &pasaje = {},
                          std::optional<qint64> sobre = std::nullopt, const QString &previas = {})
{
    return {tipo, pasaje, {}, sobre, previas};
}

// A null "parcial" means the passage covers whole lines, so the quote would be the full sentence.
QJsonObject pasajeMarta()
{
    return {{"renglones", QJsonArray {renglon("Marta cuenta monedas.")}},
            {"parcial", QJsonValue::Null},
            {"escenaId", "h1"}};
}

// Each flag is one character to the user but two code points and four UTF-16 units. 4,000 of them
// make 16,000 units, so a limit counted in units or code points would show up.
QString banderas(int n)
{
    QString texto;
    for (int i = 0; i < n; ++i)
        texto += u"🇪🇸"_s;
    return texto;
}

// The bodies of the POSTs to the consultant's `resto`, in order.
QList<QJsonObject> cuerpos(EntornoSesion &entorno, const QString &codigo, const QString &resto)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &peticion : pedidosCorvalis(entorno, codigo, resto, "POST")) {
        // The ending is checked as well because routes below a message, such as one that resolves
        // its proposal, also contain "/mensajes" but are not sent messages.
        if (peticion.toObject().value("ruta").toString().endsWith(resto))
            lista.append(
                QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                    .object());
    }
    return lista;
}

} // namespace

// The compose box: what its field, request block, passage strip, send button and consent box
// show of the consultant, and what real keys and clicks do. Over a consultant set by hand, and in
// a real editor window against the stand-in service for what is sent.
class tst_RedactarCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Stands in for the desktop and keeps the alerts shown, so tests can read their text or check
    // that there were none.
    EscritorioPrueba m_escritorio;

    // A compose box of a consultant with no window around it.
    std::unique_ptr<Corvalis> m_cv;
    // Declared after the consultant and before the window. Members are destroyed in reverse, so
    // the box goes before the two objects it was built on.
    std::unique_ptr<AccionesEditor> m_acciones;
    std::unique_ptr<QWidget> m_ventana;
    // Not owned here: it belongs to m_ventana or to an editor window, depending on which helper
    // set it.
    RedactarCV *m_redactar = nullptr;

    // Sets the state straight on the consultant, with no service behind it. The default record has
    // consent, so the consent box stays out of the way unless a test asks for it.
    bool mostrar(const QJsonObject &registro = {{"consentido", true}})
    {
        m_cv = std::make_unique<Corvalis>();
        m_cv->cv = registro;
        m_acciones = std::make_unique<AccionesEditor>();
        m_ventana = std::make_unique<QWidget>();
        auto *pila = new QVBoxLayout(m_ventana.get());
        m_redactar = new RedactarCV(*m_cv, *m_acciones, m_ventana.get());
        pila->addWidget(m_redactar);
        // The stretch takes the spare height, so the box keeps its own size and the field's height
        // reflects its lines.
        pila->addStretch(1);
        m_ventana->resize(400, 500);
        m_ventana->show();
        // Keys and focus only behave as for a user in the active window, so callers must check
        // this result before typing.
        return QTest::qWaitForWindowActive(m_ventana.get());
    }

    // Returns null when no such child exists. Tests rely on that to tell a part that is absent,
    // like the request block, from one that is only hidden, like the passage strip.
    template<class T = QWidget>
    T *en(const QString &nombre) const
    {
        return m_redactar->findChild<T *>(nombre);
    }
    QPlainTextEdit *campo() const { return m_redactar->campo(); }

    // A script's editor window with the consultant's panel open; `registro` is what the service
    // answers for it.
    std::unique_ptr<EditorNativo> abrirPanel(QString &codigo, const QJsonObject &registro)
    {
        codigo = crearGuion(m_entorno);
        // Stored before the window opens, so that the panel loads this record and not an empty
        // one.
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        if (!editor)
            return nullptr;
        Tareas::esperar(consultor(*editor).abrir());
        // From here campo() and en() refer to the editor's box, so the caller has to keep the
        // returned editor alive while using them.
        m_redactar = editor->findChild<RedactarCV *>();
        if (!m_redactar || !QTest::qWaitFor([this] { return m_redactar->isVisible(); }))
            return nullptr;
        return editor;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_RedactarCV").isEmpty(), "entorno"); }
    // Runs before every row and clears what outlives a test: the service's requests and planned
    // failures, the recorded alerts, the consultant and the preferences.
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }
    // Also runs after a failed check, when the test has returned early. The window goes first
    // because the box inside it works on the actions and the consultant.
    void cleanup()
    {
        m_ventana.reset();
        m_acciones.reset();
        m_cv.reset();
        m_redactar = nullptr;
    }

    // The field's placeholder: a pending request, the consultant's last finished suggestion, the
    // ideas mode, any other mode.
    void elPlaceholder_data()
    {
        QTest::addColumn<bool>("conPedido");
        QTest::addColumn<QJsonArray>("mensajes");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("esperado");
        const QJsonObject conSugerencia = respuesta("listo", "¿Y si Ana miente?");
        // A request takes precedence over a suggestion that is also available.
        QTest::newRow("un pedido") << true << QJsonArray {conSugerencia} << "chat"
                                   << "¿Algo que deba tomar en cuenta? (opcional)";
        QTest::newRow("una sugerencia") << false << QJsonArray {conSugerencia} << "ideas"
                                        << "¿Y si Ana miente?";
        // The pending answer carries a suggestion of its own, "Otra", but it is passed over until
        // finished, and the one before it still shows.
        QTest::newRow("una respuesta a medias después")
            << false << QJsonArray {conSugerencia, respuesta("pendiente", "Otra")} << "chat"
            << "¿Y si Ana miente?";
        // Only the last finished answer counts. Since it has no suggestion, the older one is not
        // brought back and the mode decides.
        QTest::newRow("la última terminada sin sugerencia")
            << false << QJsonArray {conSugerencia, respuesta("listo")} << "chat"
            << "Pregúntale lo que quieras sobre tu guion…";
        // A suggestion that is not text is treated as none, so the ideas mode supplies its
        // wording.
        QTest::newRow("una sugerencia que no es texto")
            << false << QJsonArray {respuesta("listo", 3)} << "ideas"
            << "Cuéntale tu idea…";
        QTest::newRow("ideas") << false << QJsonArray {} << "ideas"
                               << "Cuéntale tu idea…";
        QTest::newRow("chat") << false << QJsonArray {} << "chat"
                              << "Pregúntale lo que quieras sobre tu guion…";
        QTest::newRow("diagnóstico") << false << QJsonArray {} << "diagnostico"
                                     << "Pregúntale lo que quieras sobre tu guion…";
    }
    void elPlaceholder()
    {
        QFETCH(bool, conPedido);
        QFETCH(QJsonArray, mensajes);
        QFETCH(QString, modo);
        QFETCH(QString, esperado);
        QVERIFY(mostrar({{"consentido", true}, {"mensajes", mensajes}}));
        // Mode and request are assigned after the box is on screen, so this also checks that the
        // placeholder follows later changes.
        m_cv->modo = modo;
        if (conPedido)
            m_cv->pedido = pedidoDe("reescribir", pasajeMarta());
        QCOMPARE(campo()->placeholderText(), esperado);
    }

    // Tab fills in the suggestion only into an exactly empty field with no request; otherwise it
    // moves the focus on and leaves the text alone.
    void elTabulador_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("conPedido");
        QTest::addColumn<bool>("conSugerencia");
        QTest::addColumn<QString>("queda");
        QTest::newRow("vacío") << "" << false << true << "¿Y si Ana miente?";
        // One space is enough to make the field not empty: the suggestion must not replace
        // anything typed, not even a blank.
        QTest::newRow("un espacio") << " " << false << true << " ";
        // The suggestion exists here, but while a request is open the placeholder does not show
        // it, so Tab must not insert it either.
        QTest::newRow("con un pedido") << "" << true << true << "";
        QTest::newRow("sin sugerencia") << "" << false << false << "";
    }
    void elTabulador()
    {
        QFETCH(QString, texto);
        QFETCH(bool, conPedido);
        QFETCH(bool, conSugerencia);
        QFETCH(QString, queda);
        QVERIFY(mostrar({{"consentido", true},
                         {"mensajes",
                          QJsonArray {conSugerencia ? respuesta("listo", "¿Y si Ana miente?")
                                                    : respuesta("listo")}}}));
        if (conPedido)
            m_cv->pedido = pedidoDe("condensar", pasajeMarta());
        m_cv->texto = texto;
        campo()->setFocus();
        // Focus may arrive later than the call. A Tab sent before that would prove nothing about
        // where the focus goes.
        QTRY_VERIFY(campo()->hasFocus());
        QTest::keyClick(campo(), Qt::Key_Tab);
        QCOMPARE(m_cv->texto.value(), queda);
        QCOMPARE(campo()->toPlainText(), queda);
        // When Tab fills in the suggestion, the key is used up and the focus stays; in the other
        // rows it moves on. The three conditions are the same ones that decide the remaining text.
        const bool consumido = texto.isEmpty() && !conPedido && conSugerencia;
        QCOMPARE(campo()->hasFocus(), consumido);
    }

    // Typing goes into the consultant's text; Shift+Return breaks the line.
    void escribirYPartirLaLinea()
    {
        QVERIFY(mostrar());
        campo()->setFocus();
        QTest::keyClicks(campo(), "Hola");
        QTest::keyClick(campo(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(campo(), "Ana");
        QCOMPARE(m_cv->texto.value(), u"Hola\nAna"_s);
        // The opposite direction: a text assigned to the consultant has to appear in the field.
        m_cv->texto = u"Otro"_s;
        QCOMPARE(campo()->toPlainText(), u"Otro"_s);
    }

    // The field grows with its lines from two to eight, then scrolls.
    void elCampoCreceHastaOchoLineas()
    {
        QVERIFY(mostrar());
        // The line height comes from the field's own font, so the limits below hold whatever font
        // the platform uses.
        const int linea = QFontMetrics(campo()->font()).lineSpacing();
        const int dos = campo()->height();
        // An empty field already has room for two lines. The upper bound leaves less than one line
        // for margins and frame.
        QVERIFY(dos >= 2 * linea && dos < 3 * linea);
        m_cv->texto = u"1\n2\n3\n4\n5"_s;
        QTRY_VERIFY(campo()->height() >= 5 * linea && campo()->height() < 6 * linea);
        // Eleven lines ask for more than the maximum, so the height must stop between eight and
        // nine lines.
        m_cv->texto = u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11"_s;
        QTRY_VERIFY(campo()->height() >= 8 * linea && campo()->height() < 9 * linea);
    }

    // When the send button can send.
    void elBotonEnviar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("conPedido");
        QTest::addColumn<bool>("enviando");
        QTest::addColumn<bool>("pendiente");
        QTest::addColumn<bool>("consentido");
        QTest::addColumn<bool>("acepto");
        QTest::addColumn<bool>("habilitado");
        // Spaces and tabs alone count as blank and keep the button off.
        QTest::newRow("espacios y tabuladores")
            << "  \t" << false << false << false << true << false << false;
        // Line breaks alone do enable the button. Sending has a stricter check of its own, and
        // loQueSeEnvia() shows that such a text never leaves.
        QTest::newRow("saltos de línea") << "\n\n"
                                         << false << false << false << true << false << true;
        QTest::newRow("un texto") << "Hola" << false << false << false << true << false << true;
        // A request can go without any text, because the instructions are optional.
        QTest::newRow("un pedido sin texto")
            << "" << true << false << false << true << false << true;
        QTest::newRow("enviando") << "Hola" << false << true << false << true << false << false;
        QTest::newRow("pendiente") << "Hola" << false << false << true << true << false << false;
        // Without recorded consent the text is not enough; the next row adds the tick, which is.
        QTest::newRow("sin consentimiento ni casilla")
            << "Hola" << false << false << false << false << false << false;
        QTest::newRow("sin consentimiento con la casilla")
            << "Hola" << false << false << false << false << true << true;
    }
    void elBotonEnviar()
    {
        QFETCH(QString, texto);
        QFETCH(bool, conPedido);
        QFETCH(bool, enviando);
        QFETCH(bool, pendiente);
        QFETCH(bool, consentido);
        QFETCH(bool, acepto);
        QFETCH(bool, habilitado);
        QJsonObject registro {{"consentido", consentido}};
        // An unfinished answer in the record is what makes the consultant pending; there is no
        // separate flag to set.
        if (pendiente)
            registro.insert("mensajes", QJsonArray {respuesta("pendiente")});
        QVERIFY(mostrar(registro));
        m_cv->texto = texto;
        if (conPedido)
            m_cv->pedido = pedidoDe("reescribir", pasajeMarta());
        // Set by hand to hold the box in the sending state, which against a service would last
        // only a moment.
        m_cv->enviando = enviando;
        // A real click, so the check below also proves that the box passes its tick on to the
        // consultant.
        if (acepto)
            QTest::mouseClick(en<QCheckBox>(u"aceptoCV"_s), Qt::LeftButton);
        QCOMPARE(m_cv->acepto.value(), acepto);
        QCOMPARE(m_redactar->botonEnviar()->isEnabled(), habilitado);
        // The button and the method must agree, since the keyboard path has no button state to
        // look at unless it asks.
        QCOMPARE(m_redactar->puedeEnviar(), habilitado);
        QCOMPARE(m_redactar->botonEnviar()->toolTip(), u"Enviar"_s);
    }

    // A paste keeps the first 4,000 user-perceived characters: flags are two code points each and
    // stay whole; a megabyte is cut at once.
    void unPegadoSeCorta_data()
    {
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("queda");
        // Cutting by UTF-16 units would leave 1,000 flags, and by code points 2,000; only counting
        // whole characters leaves 4,000.
        QTest::newRow("5000 banderas") << banderas(5000) << banderas(4000);
        // 1 << 20 is 1,048,576 letters, cut to the first 4,000.
        QTest::newRow("un mega") << QString(1 << 20, u'a') << QString(4000, u'a');
    }
    void unPegadoSeCorta()
    {
        QFETCH(QString, pegado);
        QFETCH(QString, queda);
        QVERIFY(mostrar());
        campo()->setFocus();
        QApplication::clipboard()->setText(pegado);
        QTest::keyClick(campo(), Qt::Key_V, Qt::ControlModifier);
        // The sizes are compared first so that a failure prints two numbers before it comes to two
        // very long texts.
        QCOMPARE(m_cv->texto.value().size(), queda.size());
        QCOMPARE(m_cv->texto.value(), queda);
        // Ties the 4,000 written in the rows to the constant of the class; changing the limit
        // means changing both.
        QCOMPARE(Grafemas::contar(campo()->toPlainText()), RedactarCV::limite);
    }

    // A letter typed into a full field stays where it was typed, the last character goes, and the
    // caret stays after the letter.
    void alLlenoElCaretSeQueda()
    {
        QVERIFY(mostrar());
        // The field starts exactly at the limit, so a single key goes over it.
        m_cv->texto = QString(4000, u'a');
        campo()->setFocus();
        QTextCursor cursor = campo()->textCursor();
        cursor.setPosition(10);
        campo()->setTextCursor(cursor);
        QTest::keyClick(campo(), Qt::Key_X);
        // With the caret at 10, the x lands at index 10, the a's after it shift by one and the
        // last of them is cut, which keeps 4,000. The caret must end at 11, not at the end of the
        // text.
        QCOMPARE(m_cv->texto.value().size(), 4000);
        QCOMPARE(m_cv->texto.value().at(10), u'x');
        QCOMPARE(campo()->textCursor().position(), 11);
    }

    // The request block: its title, quote, chips and earlier instructions.
    void elBloqueDelPedido()
    {
        QVERIFY(mostrar());
        // Without a request the block does not exist, as opposed to being hidden.
        QVERIFY(!en(u"bloquePedido"_s));
        const QJsonObject tres {
            {"renglones", QJsonArray {renglon("Uno."), renglon("Dos."), renglon("Tres.")}}};
        // The 42 marks a request for other versions, which puts "Otras versiones" before the
        // title, and the last argument supplies the earlier instructions.
        Corvalis::Pedido pedido = pedidoDe("reescribir", tres, 42, u"Más corto"_s);
        pedido.etiquetas = QStringList {u"Más seco"_s};
        m_cv->pedido = pedido;
        // The block is built some time after the request is assigned, so its children can only be
        // read once this wait succeeds.
        QTRY_VERIFY(en(u"bloquePedido"_s) && en(u"bloquePedido"_s)->isVisible());
        QCOMPARE(en<QLabel>(u"tituloPedido"_s)->text(), u"Otras versiones · Reescribir"_s);
        QCOMPARE(en<QLabel>(u"textoPedido"_s)->text(), u"«Uno. Dos. Tres.» (3 renglones)"_s);
        QCOMPARE(en<QLabel>(u"previasPedido"_s)->text(), u"Ya pediste: Más corto"_s);
        QStringList textos;
        QList<bool> elegidos;
        // The texts and the chosen flags are gathered in the same pass, so position 1 in both
        // lists is "Más seco", the label set on the request.
        for (Chip *chip : en(u"chipsPedido"_s)->findChildren<Chip *>()) {
            textos.append(chip->text());
            elegidos.append(chip->elegido());
        }
        QCOMPARE(
            textos,
            (QStringList {"Más poético", "Más seco", "Más tenso", "Con humor", "Más coloquial"}));
        QCOMPARE(elegidos, (QList<bool> {false, true, false, false, false}));

        // Chips wait while a request is on its way or an answer is being written.
        m_cv->enviando = true;
        for (Chip *chip : en(u"chipsPedido"_s)->findChildren<Chip *>())
            QVERIFY(!chip->isEnabled());
        m_cv->enviando = false;
        QVERIFY(en(u"chipsPedido"_s)->findChildren<Chip *>().first()->isEnabled());
        m_cv->cv
            = QJsonObject {{"consentido", true}, {"mensajes", QJsonArray {respuesta("pendiente")}}};
        for (Chip *chip : en(u"chipsPedido"_s)->findChildren<Chip *>())
            QVERIFY(!chip->isEnabled());
        // The field stays editable meanwhile.
        QVERIFY(!campo()->isReadOnly() && campo()->isEnabled());

        // Another kind: its own word, no chips, nothing asked before.
        m_cv->pedido = pedidoDe("otra", QJsonObject {{"renglones", QJsonArray {renglon("Uno.")}}});
        QTRY_COMPARE(en<QLabel>(u"tituloPedido"_s)->text(), u"otra"_s);
        QCOMPARE(en<QLabel>(u"textoPedido"_s)->text(), u"«Uno.»"_s);
        QVERIFY(!en(u"chipsPedido"_s));
        QVERIFY(!en(u"previasPedido"_s));
    }

    // The title of each kind.
    void elTitulo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("conSobre");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("reescribir") << "reescribir" << false << "Reescribir";
        QTest::newRow("desarrollar") << "desarrollar" << false << "Desarrollar";
        QTest::newRow("condensar") << "condensar" << false << "Condensar";
        // A kind without a title of its own shows its raw word, also behind the prefix in the last
        // row.
        QTest::newRow("otra") << "otra" << false << "otra";
        QTest::newRow("otras versiones") << "reescribir" << true << "Otras versiones · Reescribir";
        QTest::newRow("otras versiones de otra") << "x" << true << "Otras versiones · x";
    }
    void elTitulo()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, conSobre);
        QFETCH(QString, titulo);
        // Called without a box or a consultant, as the title depends on the request alone. Only
        // the presence of sobre matters here, not the 7.
        QCOMPARE(Redactar::tituloPedido(
                     pedidoDe(tipo, {}, conSobre ? std::optional<qint64>(7) : std::nullopt)),
                 titulo);
    }

    // The quoted passage: its lines or the part of the first one, in UTF-16 offsets.
    void laCita_data()
    {
        QTest::addColumn<QJsonObject>("pasaje");
        QTest::addColumn<QString>("cita");
        const QJsonArray abcdef {renglon("abcdef")};
        // The end is cut to the length of the text: 3 to 10 over six letters gives 3 to 6, "def".
        QTest::newRow("desde 3 hasta 10")
            << QJsonObject {{"renglones", abcdef},
                            {"parcial", QJsonObject {{"desde", 3}, {"hasta", 10}}}}
            << "«def»";
        // A missing end counts as 0, which lies before the start, so the quote is empty rather
        // than running to the end of the line.
        QTest::newRow("sin hasta")
            << QJsonObject {{"renglones", abcdef}, {"parcial", QJsonObject {{"desde", 3}}}} << "«»";
        // A start of 9 lies beyond the six letters; the quote is empty and nothing is read out of
        // range.
        QTest::newRow("desde pasado el texto")
            << QJsonObject {{"renglones", abcdef},
                            {"parcial", QJsonObject {{"desde", 9}, {"hasta", 12}}}}
            << "«»";
        QTest::newRow("hasta antes de desde")
            << QJsonObject {{"renglones", abcdef},
                            {"parcial", QJsonObject {{"desde", 4}, {"hasta", 2}}}}
            << "«»";
        // A start given as text counts as 0, so the range becomes 0 to 2, "ab".
        QTest::newRow("desde que es texto")
            << QJsonObject {{"renglones", abcdef},
                            {"parcial", QJsonObject {{"desde", "3"}, {"hasta", 2}}}}
            << "«ab»";
        // The flag occupies units 1 to 4, so the range from 1 up to 5 covers exactly it. Offsets
        // counted in characters would have taken the b as well.
        QTest::newRow("unidades UTF-16")
            << QJsonObject {{"renglones", QJsonArray {renglon(u"a🇪🇸b"_s)}},
                            {"parcial", QJsonObject {{"desde", 1}, {"hasta", 5}}}}
            << u"«🇪🇸»"_s;
        QTest::newRow("parcial nulo")
            << QJsonObject {{"renglones", abcdef}, {"parcial", QJsonValue::Null}} << "«abcdef»";
        // With no text in the first line there is nothing to cut, so the range is set aside and
        // the lines are quoted whole. The line without text adds nothing to the quote but still
        // counts among the two.
        QTest::newRow("parcial con una primera línea sin texto")
            << QJsonObject {{"renglones", QJsonArray {renglon(5), renglon("dos")}},
                            {"parcial", QJsonObject {{"desde", 0}, {"hasta", 2}}}}
            << "«dos» (2 renglones)";
        // Blanks around the passage are dropped before it is quoted.
        QTest::newRow("espacios y tabuladores fuera")
            << QJsonObject {{"renglones", QJsonArray {renglon(" \tHola \t")}}} << "«Hola»";
        QTest::newRow("tres renglones")
            << QJsonObject {{"renglones", QJsonArray {renglon("a"), renglon("b"), renglon("c")}}}
            << "«a b c» (3 renglones)";
        // The count in brackets appears only from two lines up.
        QTest::newRow("un renglón")
            << QJsonObject {{"renglones", QJsonArray {renglon("a")}}} << "«a»";
        QTest::newRow("sin renglones") << QJsonObject {} << "«»";
    }
    void laCita()
    {
        QFETCH(QJsonObject, pasaje);
        QFETCH(QString, cita);
        QCOMPARE(Redactar::textoPedido(pedidoDe("reescribir", pasaje)), cita);
    }

    // The strip shows the attached passage; its mark drops it, and the request block's mark drops
    // the request.
    void lasMarcasQuitan()
    {
        QVERIFY(mostrar());
        // Unlike the request block, the strip is there from the start and only its visibility
        // changes, so it can be checked without waiting.
        QVERIFY(!en(u"tiraPasaje"_s)->isVisible());
        m_cv->seleccion = Corvalis::Seleccion {u"Marta cuenta monedas."_s, u"h1"_s};
        QVERIFY(en(u"tiraPasaje"_s)->isVisible());
        QCOMPARE(en<QLabel>(u"textoPasaje"_s)->text(), u"Marta cuenta monedas."_s);
        QAbstractButton *quitar = en<QAbstractButton>(u"quitarPasaje"_s);
        QCOMPARE(quitar->toolTip(), u"Quitar el fragmento"_s);
        QTest::mouseClick(quitar, Qt::LeftButton);
        // The mark has to clear the consultant's selection and not merely hide the strip, or the
        // passage would still be attached.
        QVERIFY(!m_cv->seleccion.value());
        QVERIFY(!en(u"tiraPasaje"_s)->isVisible());

        m_cv->pedido = pedidoDe("condensar", pasajeMarta());
        QTRY_VERIFY(en(u"bloquePedido"_s) && en(u"bloquePedido"_s)->isVisible());
        QAbstractButton *cancelar = en<QAbstractButton>(u"cancelarPedido"_s);
        QCOMPARE(cancelar->toolTip(), u"Cancelar"_s);
        QTest::mouseClick(cancelar, Qt::LeftButton);
        QVERIFY(!m_cv->pedido.value());
        // The block is removed after the click has been handled, hence the wait for it to be gone.
        QTRY_VERIFY(!en(u"bloquePedido"_s));
    }

    // The consent box stays until consent is on record; the level pill sits in the box.
    void laCasillaYElNivel()
    {
        // An empty record has no consent in it, which is what brings the box up.
        QVERIFY(mostrar({}));
        QVERIFY(en(u"consentimientoCV"_s)->isVisible());
        QVERIFY(en<QLabel>(u"textoConsentimiento"_s)->text().contains(u"Anthropic"_s));
        QVERIFY(m_redactar->nivel()->isVisible());
        QCOMPARE(m_redactar->nivel()->text(), u"Estándar"_s);
        // Consent arriving with a new record hides the box at once, without a click.
        m_cv->cv = QJsonObject {{"consentido", true}};
        QVERIFY(!en(u"consentimientoCV"_s)->isVisible());
    }

    // Against the service: a blank field sends nothing by Return, Ctrl+Return does nothing while
    // the button is disabled, and sends once it is enabled; Return sends too.
    void loQueSeEnvia()
    {
        QString codigo;
        auto editor = abrirPanel(codigo, {{"consentido", true}});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        // The mode is fixed so that the text goes out as a chat message, the route counted below.
        cv.modo = u"chat"_s;
        campo()->setFocus();
        QTRY_VERIFY(campo()->hasFocus());

        QTest::keyClick(campo(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(campo(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(cv.texto.value(), u"\n\n"_s);
        // The button is enabled for two line breaks, so what stops the sending here is the check
        // made when Return or the click arrives.
        QVERIFY(m_redactar->botonEnviar()->isEnabled());
        QTest::keyClick(campo(), Qt::Key_Return);
        QTest::mouseClick(m_redactar->botonEnviar(), Qt::LeftButton);
        // Lets anything that was queued start, so that the zero that follows is not just a matter
        // of looking too early.
        QCoreApplication::processEvents();
        QVERIFY(!cv.enviando);
        QCOMPARE(cuerpos(m_entorno, codigo, "/mensajes").size(), 0);

        cv.texto = u"  \t"_s;
        QVERIFY(!m_redactar->botonEnviar()->isEnabled());
        // The shortcut must respect the disabled button and not slip past it.
        QTest::keyClick(campo(), Qt::Key_Return, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(!cv.enviando);
        QCOMPARE(cuerpos(m_entorno, codigo, "/mensajes").size(), 0);

        cv.texto = u"¿Quién es Marta?"_s;
        QTest::keyClick(campo(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(cuerpos(m_entorno, codigo, "/mensajes").size(), 1);
        QCOMPARE(cuerpos(m_entorno, codigo, "/mensajes").first().value("texto"),
                 QJsonValue("¿Quién es Marta?"));
        // Once the sending is over the message is in the service's hands, and both the
        // consultant's text and the field are emptied.
        QTRY_VERIFY(!cv.enviando);
        QCOMPARE(cv.texto.value(), QString());
        QCOMPARE(campo()->toPlainText(), QString());

        // The answer being written holds the next message back: here it was written.
        QVERIFY(cv.pendiente());
        // Loading a record without messages clears the pending answer. Without this step the next
        // Return would be held back and the second message would never go.
        ponerRegistro(m_entorno, codigo, {{"consentido", true}, {"mensajes", QJsonArray {}}});
        Tareas::esperar(cv.cargar());
        QVERIFY(!cv.pendiente());
        QTest::keyClicks(campo(), "Otra");
        QTest::keyClick(campo(), Qt::Key_Return);
        // The log was not cleared in between, so two means one new message.
        QTRY_COMPARE(cuerpos(m_entorno, codigo, "/mensajes").size(), 2);
        QTRY_VERIFY(!cv.enviando);
        QVERIFY(m_escritorio.alertas().isEmpty());
    }

    // A chip sends the rewrite at once, itself and the field's text as instructions; sent, the
    // request goes; refused, it stays with no chip chosen.
    void unChipEnviaLaReescritura_data()
    {
        QTest::addColumn<bool>("falla");
        // Both rows follow the same path up to the service's reply; only what remains afterwards
        // differs.
        QTest::newRow("enviada") << false;
        QTest::newRow("rechazada") << true;
    }
    void unChipEnviaLaReescritura()
    {
        QFETCH(bool, falla);
        QString codigo;
        auto editor = abrirPanel(codigo, {{"consentido", true}});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        cv.pedido = pedidoDe("reescribir", pasajeMarta());
        cv.texto = u"sin adjetivos"_s;
        // The failure has to be planned before the chip is clicked, since the click sends at once.
        // Its message is the text the user must later see in the alert.
        if (falla)
            m_entorno.servicio.fallar({{"metodo", "POST"},
                                       {"ruta", E::ruta(codigo, "/corvalis/reescribir")},
                                       {"estado", 422},
                                       {"cuerpo", QJsonObject {{"message", "Sin cupo."}}}});
        QTRY_VERIFY(m_redactar->findChild<QWidget *>(u"chipsPedido"_s));
        Chip *tenso = nullptr;
        for (Chip *chip :
             m_redactar->findChild<QWidget *>(u"chipsPedido"_s)->findChildren<Chip *>())
            if (chip->text() == u"Más tenso")
                tenso = chip;
        // Guards the click below: if no chip has this text, the test stops here instead of
        // clicking a null widget.
        QVERIFY(tenso);
        QTest::mouseClick(tenso, Qt::LeftButton);
        // The label is on the request right after the click, before any reply, as it forms part of
        // what is sent.
        QCOMPARE(cv.pedido.value()->etiquetas, QStringList {u"Más tenso"_s});
        QTRY_COMPARE(cuerpos(m_entorno, codigo, "/reescribir").size(), 1);
        // The chip comes first and the field's text second, joined by a middle dot.
        QCOMPARE(cuerpos(m_entorno, codigo, "/reescribir").first().value("indicaciones"),
                 QJsonValue("Más tenso · sin adjetivos"));
        QTRY_VERIFY(!cv.enviando);
        if (falla) {
            QCOMPARE(m_escritorio.alertas(), QStringList {u"Sin cupo."_s});
            // The request survives so that the user can try again, but the label is taken back, so
            // the chip does not look chosen. The text typed in the field is kept too.
            QTRY_VERIFY(cv.pedido.value() && cv.pedido.value()->etiquetas.isEmpty());
            QCOMPARE(cv.texto.value(), u"sin adjetivos"_s);
        } else {
            // After success the request and the text are used up, and the block follows a little
            // later.
            QVERIFY(!cv.pedido.value());
            QCOMPARE(cv.texto.value(), QString());
            QTRY_VERIFY(!m_redactar->findChild<QWidget *>(u"bloquePedido"_s));
        }
    }

    // Without consent the box shows; ticking it sends nothing, and Return then records consent
    // before the message goes, and the box leaves.
    void elConsentimiento()
    {
        QString codigo;
        auto editor = abrirPanel(codigo, {});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        QVERIFY(!cv.consentido());
        // The pointer is kept because the box is later expected to be hidden, not deleted.
        QWidget *caja = m_redactar->findChild<QWidget *>(u"consentimientoCV"_s);
        QVERIFY(caja->isVisible());
        cv.texto = u"Hola"_s;
        QVERIFY(!m_redactar->botonEnviar()->isEnabled());
        // Forgets the requests made while opening, so the zeros below speak only of the tick.
        m_entorno.servicio.borrarPeticiones();

        QTest::mouseClick(m_redactar->findChild<QCheckBox *>(u"aceptoCV"_s), Qt::LeftButton);
        QVERIFY(cv.acepto);
        QVERIFY(m_redactar->botonEnviar()->isEnabled());
        QCoreApplication::processEvents();
        // The tick alone is a local choice: neither the consent nor a message may have left yet.
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/ia/consentimiento"), "POST"), 0);
        QCOMPARE(cuerpos(m_entorno, codigo, "/mensajes").size(), 0);

        campo()->setFocus();
        QTest::keyClick(campo(), Qt::Key_Return);
        QTRY_COMPARE(cuerpos(m_entorno, codigo, "/mensajes").size(), 1);
        // The log keeps the order of arrival, and the test needs that order: consent must reach
        // the service before the text does.
        const QJsonArray pedidos = m_entorno.servicio.peticiones(E::ruta(codigo));
        // -1 stands for not found, and only the first request of each kind is noted.
        qsizetype consentimiento = -1;
        qsizetype mensaje = -1;
        for (qsizetype i = 0; i < pedidos.size(); ++i) {
            const QString ruta = pedidos.at(i).toObject().value("ruta").toString();
            if (ruta.endsWith(u"/ia/consentimiento") && consentimiento < 0)
                consentimiento = i;
            if (ruta.endsWith(u"/corvalis/mensajes") && mensaje < 0)
                mensaje = i;
        }
        // Checked by itself, because with consent missing at -1 the comparison below would pass
        // for any message found.
        QVERIFY(consentimiento >= 0);
        QVERIFY(mensaje > consentimiento);
        // The box leaves only when consent is on record, not when it is ticked.
        QTRY_VERIFY(cv.consentido());
        QTRY_VERIFY(!caja->isVisible());
        QVERIFY(m_escritorio.alertas().isEmpty());
    }
};

REGISTRAR_PRUEBA(tst_RedactarCV)
#include "tst_RedactarCV.moc"
