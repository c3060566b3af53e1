#include "consultor/DatosProyectoCV.h"

#include "AlertasPrueba.h"
#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "consultor/DiagnosticoCV.h"
#include "consultor/ExtrasCV.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTest>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

using Guardados = QList<std::pair<QString, QString>>;

// A sheet with `datos` as its values and, when given, `delGuion` (any JSON value).
QJsonObject ficha(const QJsonObject &datos,
                  const QJsonValue &delGuion = QJsonValue(QJsonValue::Undefined))
{
    QJsonObject hoja {{"campos", QJsonObject {{"formato", "Formato"}, {"generos", "Géneros"}}},
                      {"datos", datos}};
    if (!delGuion.isUndefined())
        hoja.insert("delGuion", delGuion);
    return hoja;
}

// Clicks `boton` once it is laid out, as a user would find it.
bool pulsar(QAbstractButton *boton)
{
    QPointer<QAbstractButton> cual(boton);
    if (!QTest::qWaitFor([&] { return cual && cual->isVisible() && !cual->size().isEmpty(); }))
        return false;
    QTest::mouseClick(cual, Qt::LeftButton);
    return true;
}

bool visible(const QWidget *fila, const QWidget &tarjeta)
{
    return fila && fila->isVisibleTo(&tarjeta);
}

Chip *chipGenero(const DatosProyectoCV &form, const QString &genero)
{
    for (Chip *chip : form.chipsGenero()) {
        if (chip->text() == genero)
            return chip;
    }
    return nullptr;
}

QStringList textos(const QList<Chip *> &chips)
{
    QStringList lista;
    for (const Chip *chip : chips)
        lista.append(chip->text());
    return lista;
}

// Replaces what the field holds with `texto`, typed.
void escribir(QLineEdit *campo, const QString &texto)
{
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
}

} // namespace

// The project data form on a real consultant loaded from the stand-in service: the rows the sheet
// calls for, the duration and episodes fields and what they accept, the genre chips and the
// other-genre row, and closing the form for the script. What was saved is read from the service's
// log; real typing, pastes and clicks.
class tst_DatosProyectoCV : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;

    // A window of a new script whose record holds the sheet `hoja`, loaded.
    std::unique_ptr<EditorNativo> abrirCargado(QString &codigo, const QJsonObject &hoja,
                                               QJsonObject registro = {})
    {
        codigo = crearGuion(m_entorno);
        registro.insert("consentido", true);
        registro.insert("ficha", hoja);
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        m_entorno.servicio.borrarPeticiones();
        return editor;
    }

    static std::unique_ptr<DatosProyectoCV> formulario(Corvalis &corvalis)
    {
        auto form = std::make_unique<DatosProyectoCV>(corvalis);
        form->resize(380, 400);
        form->show();
        return form;
    }

    // The sheet's saves, as field and value, in order.
    Guardados guardados(const QString &codigo)
    {
        Guardados lista;
        for (const QJsonValue &peticion : pedidosCorvalis(m_entorno, codigo, "/ficha", "PATCH")) {
            const QJsonObject cuerpo
                = QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                      .object();
            lista.append({cuerpo.value("campo").toString(), cuerpo.value("valor").toString()});
        }
        return lista;
    }

    // An ideas conversation whose first finished answer is 3: its extras, shown.
    static std::unique_ptr<ExtrasCV> extrasDeLaPrimera(EditorNativo &editor)
    {
        Corvalis &cv = consultor(editor);
        cv.modo = QStringLiteral("ideas");
        for (const QJsonObject &m : cv.mensajes()) {
            if (m.value("id") != QJsonValue(3))
                continue;
            auto vista = std::make_unique<ExtrasCV>(cv, &editor.sesion(), m, ExtrasCV::datosDe(m));
            vista->resize(380, 600);
            vista->show();
            return vista;
        }
        return nullptr;
    }

    static QJsonObject conversacion()
    {
        return {{"mensajes",
                 QJsonArray {QJsonObject {{"id", 1},
                                          {"rol", "usuario"},
                                          {"estado", "listo"},
                                          {"contenido", "Una idea."}},
                             QJsonObject {{"id", 3},
                                          {"rol", "corvalis"},
                                          {"estado", "listo"},
                                          {"contenido", "Cuéntame."}}}}};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_DatosProyectoCV").isEmpty(), "entorno"); }
    void init()
    {
        m_escritorio.reiniciar();
        m_entorno.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // The rows the sheet calls for: the format while none is known, the duration while none is
    // known, the episodes of a series while the sheet has none.
    void filas_data()
    {
        QTest::addColumn<QJsonObject>("hoja");
        QTest::addColumn<bool>("formato");
        QTest::addColumn<bool>("duracion");
        QTest::addColumn<bool>("episodios");
        QTest::newRow("vacía") << ficha({}) << true << true << false;
        QTest::newRow("Miniserie sin episodios")
            << ficha({{"formato", "Miniserie"}}) << false << true << true;
        QTest::newRow("serie con episodios")
            << ficha({{"formato", "serie web"}, {"episodios", "6"}}) << false << true << false;
        QTest::newRow("largometraje del guion")
            << ficha({}, QJsonObject {{"formato", "largometraje"}}) << false << true << false;
        QTest::newRow("serie del guion")
            << ficha({}, QJsonObject {{"formato", "serie"}}) << false << true << true;
        QTest::newRow("formato del guion en mayúsculas")
            << ficha({}, QJsonObject {{"formato", "Largometraje"}}) << true << true << false;
        QTest::newRow("duración nula del guion")
            << ficha({}, QJsonObject {{"duracion", QJsonValue::Null}}) << true << true << false;
        QTest::newRow("duración del guion")
            << ficha({}, QJsonObject {{"duracion", 95}}) << true << false << false;
        QTest::newRow("duración en la ficha")
            << ficha({{"duracion", "90 minutos"}}) << true << false << false;
        QTest::newRow("delGuion que no es objeto")
            << ficha({}, QJsonValue("serie")) << true << true << false;
    }
    void filas()
    {
        QFETCH(QJsonObject, hoja);
        QFETCH(bool, formato);
        QFETCH(bool, duracion);
        QFETCH(bool, episodios);
        QString codigo;
        auto editor = abrirCargado(codigo, hoja);
        QVERIFY(editor);
        auto form = formulario(consultor(*editor));
        QCOMPARE(visible(form->filaFormato(), *form), formato);
        QCOMPARE(visible(form->filaDuracion(), *form), duracion);
        QCOMPARE(visible(form->filaEpisodios(), *form), episodios);
        // The genres are always offered; the other-genre row waits for "Otro…".
        QVERIFY(visible(form->findChild<QWidget *>("generos"), *form));
        QVERIFY(!visible(form->filaOtro(), *form));
        QCOMPARE(form->findChild<QLabel *>("pregunta")->text(),
                 "Para ubicar la historia, cuéntame un poco del proyecto:");
        QCOMPARE(form->cerrar()->toolTip(), "Cerrar");
        QCOMPARE(form->cerrar()->simbolo(), "xmark");
        QCOMPARE(form->campoDuracion()->width(), DatosProyectoCV::anchoNumero);
        QCOMPARE(textos(form->chipsFormato()),
                 (QStringList {"Cortometraje", "Largometraje", "Serie"}));
        for (const Chip *chip : form->chipsFormato())
            QVERIFY(!chip->elegido() && !chip->punteado());
    }

    // A format chip saves the Spanish value; the form follows the sheet: the format row goes and
    // a series asks for its episodes.
    void elegirFormato()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha({}));
        QVERIFY(editor);
        auto form = formulario(consultor(*editor));
        QVERIFY(!visible(form->filaEpisodios(), *form));
        QVERIFY(pulsar(form->chipsFormato().at(2)));
        QTRY_COMPARE(guardados(codigo), (Guardados {{"formato", "Serie"}}));
        QTRY_VERIFY(!visible(form->filaFormato(), *form));
        QVERIFY(visible(form->filaEpisodios(), *form));
        QVERIFY(visible(form->filaDuracion(), *form));
    }

    // "Guardar" of the duration and of the episodes is enabled only for a whole number of 1 or
    // more, a leading "+" allowed; a click while it is not saves nothing.
    void numeros_data()
    {
        QTest::addColumn<bool>("deEpisodios");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<bool>("habilitado");
        const QList<std::pair<const char *, bool>> casos {{"90", true},
                                                          {"+90", true},
                                                          {"1", true},
                                                          {" 90", false},
                                                          {"90 ", false},
                                                          {"90m", false},
                                                          {"", false},
                                                          {"-5", false},
                                                          {"0", false},
                                                          {"+", false},
                                                          {"1.5", false},
                                                          {"9223372036854775807", true},
                                                          {"9223372036854775808", false}};
        for (const bool deEpisodios : {false, true}) {
            for (const auto &[escrito, habilitado] : casos) {
                QTest::addRow("%s «%s»", deEpisodios ? "episodios" : "duración", escrito)
                    << deEpisodios << QString::fromLatin1(escrito) << habilitado;
            }
        }
    }
    void numeros()
    {
        QFETCH(bool, deEpisodios);
        QFETCH(QString, escrito);
        QFETCH(bool, habilitado);
        QString codigo;
        auto editor = abrirCargado(codigo, ficha({{"formato", "Serie"}}));
        QVERIFY(editor);
        auto form = formulario(consultor(*editor));
        QLineEdit *campo = deEpisodios ? form->campoEpisodios() : form->campoDuracion();
        BotonTexto *guardar = deEpisodios ? form->guardarEpisodios() : form->guardarDuracion();
        QVERIFY(!guardar->isEnabled());
        escribir(campo, escrito);
        QCOMPARE(campo->text(), escrito);
        QCOMPARE(guardar->isEnabled(), habilitado);
        if (!habilitado) {
            QVERIFY(pulsar(guardar));
            QCoreApplication::processEvents();
            QVERIFY(guardados(codigo).isEmpty());
        }
    }

    // The duration goes as "<n> minutos" and the field empties; the row goes with the sheet. The
    // episodes go as typed.
    void guardarNumeros()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha({{"formato", "Miniserie"}}));
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto form = formulario(corvalis);
        escribir(form->campoDuracion(), "90");
        QVERIFY(pulsar(form->guardarDuracion()));
        QTRY_COMPARE(guardados(codigo), (Guardados {{"duracion", "90 minutos"}}));
        QTRY_COMPARE(form->campoDuracion()->text(), QString());
        QVERIFY(!form->guardarDuracion()->isEnabled());
        QCOMPARE(corvalis.valorFicha("duracion"), "90 minutos");
        QVERIFY(!visible(form->filaDuracion(), *form));

        escribir(form->campoEpisodios(), "8");
        QVERIFY(pulsar(form->guardarEpisodios()));
        QTRY_COMPARE(guardados(codigo).size(), 2);
        QCOMPARE(guardados(codigo).at(1),
                 std::pair(QStringLiteral("episodios"), QStringLiteral("8")));
        QTRY_COMPARE(form->campoEpisodios()->text(), QString());
        QVERIFY(!visible(form->filaEpisodios(), *form));
    }

    // A duration that fails to save: the save's alert, and the field keeps its text.
    void unaDuracionQueFalla()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha({}));
        QVERIFY(editor);
        auto form = formulario(consultor(*editor));
        escribir(form->campoDuracion(), "95");
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/corvalis/ficha")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Caído."}}},
                                   {"veces", 1}});
        const auto alerta = AlertasPrueba::responder(m_escritorio);
        QVERIFY(pulsar(form->guardarDuracion()));
        QTRY_VERIFY(alerta->mostrada);
        QVERIFY2(alerta->texto.contains("Caído."), qPrintable(alerta->texto));
        QTRY_COMPARE(guardados(codigo), (Guardados {{"duracion", "95 minutos"}}));
        QCOMPARE(form->campoDuracion()->text(), "95");
        QVERIFY(form->guardarDuracion()->isEnabled());
        QVERIFY(visible(form->filaDuracion(), *form));
    }

    // The genre chips: the twelve standard ones, then the chosen others in their order, then a
    // dashed "Otro…"; chosen ones are marked whatever their letter case.
    void chipsDeGeneros_data()
    {
        QTest::addColumn<QString>("generos");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QStringList>("elegidos");
        QTest::newRow("ninguno") << "" << QStringList() << QStringList();
        QTest::newRow("drama, Western")
            << "drama, Western" << QStringList {"Western"} << QStringList {"Drama", "Western"};
        QTest::newRow("sólo comas") << ",,," << QStringList() << QStringList();
        QTest::newRow("otros en su orden, con tabuladores")
            << "\tNoir ,Terror, Giallo" << QStringList {"Noir", "Giallo"}
            << QStringList {"Terror", "Noir", "Giallo"};
    }
    void chipsDeGeneros()
    {
        QFETCH(QString, generos);
        QFETCH(QStringList, extra);
        QFETCH(QStringList, elegidos);
        QString codigo;
        auto editor = abrirCargado(codigo, ficha({{"generos", generos}}));
        QVERIFY(editor);
        auto form = formulario(consultor(*editor));
        QCOMPARE(textos(form->chipsGenero()), DatosProyectoCV::generos() + extra);
        QStringList marcados;
        for (const Chip *chip : form->chipsGenero()) {
            QVERIFY(!chip->punteado());
            if (chip->elegido())
                marcados.append(chip->text());
        }
        QStringList esperados;
        for (const QString &genero : DatosProyectoCV::generos() + extra) {
            if (elegidos.contains(genero))
                esperados.append(genero);
        }
        QCOMPARE(marcados, esperados);
        QCOMPARE(form->chipOtro()->text(), "Otro…");
        QVERIFY(form->chipOtro()->punteado() && !form->chipOtro()->elegido());
        QVERIFY(visible(form->chipOtro(), *form));
        // "Otro…" is the last of the row.
        QVERIFY(form->chipOtro()->mapTo(form.get(), QPoint()).y()
                >= form->chipsGenero().last()->mapTo(form.get(), QPoint()).y());
        QCOMPARE(
            form->findChild<QLabel *>("tituloGeneros")->text().contains("(elige uno o varios)"),
            true);
    }

    // A chip chosen leaves the list (in any letter case); one not chosen joins its end.
    void elegirGenero_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("Drama") << "Drama"
                               << "Western";
        QTest::newRow("Comedia") << "Comedia"
                                 << "drama, Western, Comedia";
        QTest::newRow("Western") << "Western"
                                 << "drama";
    }
    void elegirGenero()
    {
        QFETCH(QString, chip);
        QFETCH(QString, guardado);
        QString codigo;
        auto editor = abrirCargado(codigo, ficha({{"generos", "drama, Western"}}));
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto form = formulario(corvalis);
        QVERIFY(pulsar(chipGenero(*form, chip)));
        QTRY_COMPARE(guardados(codigo), (Guardados {{"generos", guardado}}));
        // The chips are drawn again from the new sheet.
        QTRY_COMPARE(corvalis.valorFicha("generos"), guardado);
        QTRY_COMPARE(chipGenero(*form, "Comedia")->elegido(), chip == u"Comedia");
        QCOMPARE(chipGenero(*form, "Drama")->elegido(), chip != u"Drama");
    }

    // The other-genre row: "Otro…" opens it in place of the chip; "Agregar" or Return adds the
    // new pieces and closes it, saving only when something is left.
    void agregar_data()
    {
        QTest::addColumn<QString>("generos");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<bool>("conIntro");
        QTest::addColumn<QString>("guardado");
        const QString sesenta = QString(20, u'a') + QString(20, u'b') + QString(20, u'c');
        QTest::newRow("Noir, , drama con Drama elegido")
            << "Drama"
            << "Noir, , drama" << false << "Drama, Noir";
        QTest::newRow("con Intro") << "Drama"
                                   << "Noir, , drama" << true << "Drama, Noir";
        QTest::newRow("sólo comas") << "Drama"
                                    << ",,," << true << QString();
        QTest::newRow("sólo blancos") << "Drama"
                                      << " ,  , " << false << QString();
        QTest::newRow("ya elegido en otra caja") << "Drama, Noir"
                                                 << "NOIR" << false << QString();
        QTest::newRow("una pieza de 60") << "" << sesenta << false << sesenta.left(40);
        QTest::newRow("dos veces la misma") << ""
                                            << "Noir, Noir" << false << "Noir, Noir";
        QTest::newRow("a una ficha de sólo comas") << ",,"
                                                   << "Noir" << false << "Noir";
    }
    void agregar()
    {
        QFETCH(QString, generos);
        QFETCH(QString, escrito);
        QFETCH(bool, conIntro);
        QFETCH(QString, guardado);
        QString codigo;
        auto editor = abrirCargado(codigo, ficha({{"generos", generos}}));
        QVERIFY(editor);
        auto form = formulario(consultor(*editor));
        QVERIFY(pulsar(form->chipOtro()));
        QCOMPARE(form->otro().value_or("(ninguno)"), QString());
        QVERIFY(visible(form->filaOtro(), *form));
        QVERIFY(!visible(form->chipOtro(), *form));
        QCOMPARE(form->campoOtro()->placeholderText(), "Escribe el género");
        escribir(form->campoOtro(), escrito);
        QCOMPARE(form->otro().value_or("(ninguno)"), escrito);
        if (conIntro)
            QTest::keyClick(form->campoOtro(), Qt::Key_Return);
        else
            QVERIFY(pulsar(form->botonAgregar()));

        QVERIFY(!form->otro());
        QVERIFY(!visible(form->filaOtro(), *form));
        QVERIFY(visible(form->chipOtro(), *form));
        if (guardado.isEmpty()) {
            QCoreApplication::processEvents();
            QVERIFY(guardados(codigo).isEmpty());
            return;
        }
        QTRY_COMPARE(guardados(codigo), (Guardados {{"generos", guardado}}));
        // Opened again, the row starts empty.
        QVERIFY(pulsar(form->chipOtro()));
        QCOMPARE(form->campoOtro()->text(), QString());
    }

    // The other-genre field never holds more than 80 characters, whatever is pasted, and never
    // half of one.
    void otroLargo()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha({}));
        QVERIFY(editor);
        auto form = formulario(consultor(*editor));
        QVERIFY(pulsar(form->chipOtro()));
        // "é" as a letter and its accent: two code units, one character the writer sees.
        QString largo;
        for (int i = 0; i < 10000; ++i)
            largo += (i % 2 == 0) ? QStringLiteral("e\u0301") : QStringLiteral("a");
        QApplication::clipboard()->setText(largo);
        form->campoOtro()->setFocus();
        QTest::keyClick(form->campoOtro(), Qt::Key_V, Qt::ControlModifier);
        const QString esperado = largo.left(80 + 40);
        QCOMPARE(form->campoOtro()->text(), esperado);
        QCOMPARE(form->otro().value_or("(ninguno)"), esperado);
        // Typing on at the end changes nothing more.
        QTest::keyClicks(form->campoOtro(), "zz");
        QCOMPARE(form->campoOtro()->text(), esperado);
    }

    // The close mark: the form goes from the extras, and is not offered again for this script
    // (a new window of it included), while another script still offers it.
    void cerrar()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha({}), conversacion());
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto vista = extrasDeLaPrimera(*editor);
        QVERIFY(vista);
        QCOMPARE(vista->tarjetas(), QStringList {"datosProyecto"});
        auto *form = vista->findChild<DatosProyectoCV *>();
        QVERIFY(form);
        QVERIFY(pulsar(form->cerrar()));
        QVERIFY(corvalis.datosCerrados);
        QCOMPARE(QSettings().value(Corvalis::claveDatosCerrados + codigo).toBool(), true);
        QTRY_VERIFY(!vista->findChild<DatosProyectoCV *>());
        QCOMPARE(vista->tarjetas(), QStringList());
        QCoreApplication::processEvents();
        QVERIFY(pedidosCorvalis(m_entorno, codigo, "/ficha", "PATCH").isEmpty());

        vista.reset();
        editor.reset();
        editor = abrirVentana(codigo);
        QVERIFY(editor);
        Tareas::esperar(consultor(*editor).cargar());
        QVERIFY(!consultor(*editor).datosCerrados);
        vista = extrasDeLaPrimera(*editor);
        QVERIFY(vista);
        QCOMPARE(vista->tarjetas(), QStringList());
        vista.reset();
        editor.reset();

        QString otro;
        editor = abrirCargado(otro, ficha({}), conversacion());
        QVERIFY(editor);
        vista = extrasDeLaPrimera(*editor);
        QVERIFY(vista);
        QCOMPARE(vista->tarjetas(), QStringList {"datosProyecto"});
        QVERIFY(vista->findChild<DatosProyectoCV *>());
    }

    // Saves do not wait for one another: while one is on its way, the chips and buttons stay
    // enabled.
    void nadaEspera()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha({}));
        QVERIFY(editor);
        auto form = formulario(consultor(*editor));
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/corvalis/ficha")},
                                   {"retener", "ficha"},
                                   {"veces", 1}});
        QVERIFY(pulsar(chipGenero(*form, "Terror")));
        QTRY_COMPARE(guardados(codigo).size(), 1);
        escribir(form->campoDuracion(), "100");
        for (QAbstractButton *boton : form->findChildren<QAbstractButton *>()) {
            if (boton->isVisibleTo(form.get()))
                QVERIFY2(boton->isEnabled(), qPrintable(boton->text()));
        }
        QVERIFY(pulsar(form->chipsFormato().at(0)));
        QTRY_COMPARE(guardados(codigo).size(), 2);
        m_entorno.servicio.soltar("ficha");
        QTRY_VERIFY(!visible(form->filaFormato(), *form));
        QTRY_VERIFY(chipGenero(*form, "Terror")->elegido());
    }
};

REGISTRAR_PRUEBA(tst_DatosProyectoCV)
#include "tst_DatosProyectoCV.moc"
