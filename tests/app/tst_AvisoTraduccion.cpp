// The translation's banner and the translator's notes over a real session whose assistant reads
// its record from the stand-in service on loopback: each case of the record, the buttons with
// real clicks, and the notes sheet closed by its button and by Escape.
#include "asistente/AvisoTraduccion.h"

#include "EntornoSesion.h"
#include "Modales.h"

#include "almacen/Navegacion.h"
#include "asistente/VistaNotasTraduccion.h"
#include "sesion/Nexvia.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using E = EntornoSesion;

namespace {

// The fixed ending of the tooltip of a running job, joined to the part with its language and
// counts.
const QString enCursoAyuda
    = u"Puedes seguir trabajando; al terminar se crea una copia traducida."_s;

// The buttons the banner shows now, by name, in order.
QStringList botones(QWidget *aviso)
{
    QStringList lista;
    // The search also returns buttons hidden in the current state, so each is filtered.
    // isVisibleTo() tells whether a button would show along with the banner, whatever the state of
    // the windows above it.
    for (QAbstractButton *boton : aviso->findChildren<QAbstractButton *>()) {
        if (boton->isVisibleTo(aviso))
            lista.append(boton->objectName());
    }
    return lista;
}

// More than one label may bear the name "texto", so the one showing now is chosen. Gives null when
// none shows, which callers must check where a label is not certain.
QLabel *textoDe(QWidget *aviso)
{
    for (QLabel *etiqueta : aviso->findChildren<QLabel *>(u"texto"_s)) {
        if (etiqueta->isVisibleTo(aviso))
            return etiqueta;
    }
    return nullptr;
}

} // namespace

class tst_AvisoTraduccion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Parent of the banners and of the notes sheet, shown once for the whole run so that its
    // children can be visible and take clicks.
    QWidget m_ventana;
    // Empty means that the test has no script yet. abrir() then creates one, while notas() fills
    // it in beforehand.
    QString m_codigo;
    std::unique_ptr<SesionGuion> m_sesion;

    // The reference belongs to the current session: it needs abrir() first and does not outlive
    // the next abrir() or cleanup().
    Nexvia &nexvia() { return m_sesion->nexvia(); }

    // Ana's script, open in a session whose assistant is loaded with what the service holds.
    void abrir()
    {
        // Keeps the script that notas() has already made and given its notes; a new one here would
        // open without them.
        if (m_codigo.isEmpty())
            m_codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        m_sesion = E::abrir(m_codigo);
        // An hour between polls, so that no timed read moves the job on behind the test's back.
        nexvia().setEsperaSondeo(1h);
        Tareas::esperar(nexvia().cargar(m_sesion.get()));
    }
    // The record as the service has it now, as the assistant's load reads it: a load shows it
    // as it is, where a read of the record would move a running job on.
    void leer(const QJsonObject &registro)
    {
        // The record has to be in the service before the load. The session stays the same, so a
        // banner already built on its assistant takes the new record without being made again.
        m_entorno.servicio.gancho("POST", u"traduccion"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"traduccion", registro}});
        Tareas::esperar(nexvia().cargar(m_sesion.get()));
    }
    // Requests for exactly this path and method. The log's own search can also bring longer paths,
    // so each one is compared again: asking for /ia/traduccion must not count
    // /ia/traduccion/5/vista.
    QJsonArray pedidos(const QString &resto, const QString &metodo)
    {
        QJsonArray lista;
        for (const QJsonValue &entrada :
             m_entorno.servicio.peticiones(E::ruta(m_codigo, resto), metodo))
            if (entrada.toObject().value("ruta").toString() == E::ruta(m_codigo, resto))
                lista.append(entrada);
        return lista;
    }

    // The size is taken once, from what the banner shows when it is built, so tests that look at
    // its layout read the record first. A record read later changes the content but not this size;
    // seVeEntero() places its own banner again for that reason.
    std::unique_ptr<AvisoTraduccion> aviso()
    {
        auto banner = std::make_unique<AvisoTraduccion>(nexvia(), &m_ventana);
        banner->setGeometry(QRect(QPoint(0, 0), banner->sizeHint()));
        return banner;
    }

    // A script whose assistant loads with these notes, and their sheet over the window.
    std::unique_ptr<VistaNotasTraduccion> notas(const QJsonObject &registro)
    {
        // The order matters: the script must exist before notes can be attached to it, and the
        // notes must be in the service before abrir() loads them. Gives null if no notes were
        // loaded or the sheet was not exposed, so callers check the result.
        m_codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        m_entorno.servicio.gancho("POST", u"traduccion"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"notas", registro}});
        abrir();
        if (!nexvia().notasTraduccion())
            return nullptr;
        auto hoja = std::make_unique<VistaNotasTraduccion>(nexvia(), &m_ventana);
        // open() returns at once, which lets the test go on and send keys to the sheet.
        hoja->open();
        if (!QTest::qWaitForWindowExposed(hoja.get()))
            return nullptr;
        return hoja;
    }
    // Joins the bullet and the text of each note with a space, as in "• Un nombre propio.", so
    // that one comparison covers both labels and the order. Every widget named "nota" must hold
    // the two labels.
    static QStringList notasMostradas(VistaNotasTraduccion &hoja)
    {
        QStringList lista;
        for (QWidget *nota : hoja.findChildren<QWidget *>(u"nota"_s)) {
            lista.append(nota->findChild<QLabel *>(u"vineta"_s)->text() + u' '
                         + nota->findChild<QLabel *>(u"texto"_s)->text());
        }
        return lista;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_AvisoTraduccion"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        m_ventana.resize(900, 700);
        m_ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_ventana));
    }
    // The script code is cleared so that abrir() creates a new script after the service's reset.
    // The navigation is shared by the whole process, so a script opened by one test would
    // otherwise be seen by the next.
    void init()
    {
        m_entorno.reiniciar();
        m_codigo.clear();
        Navegacion::shared().setGuion(std::nullopt);
    }
    // Qt Test runs this after failed tests too. A sheet or alert still open would block the window
    // for the tests that follow, so one left behind is reported here, next to the test that caused
    // it.
    void cleanup()
    {
        m_sesion.reset();
        Navegacion::shared().setGuion(std::nullopt);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The banner is built while there is no record, and the same object has to appear when one
    // arrives.
    void sinRegistroNoSeMuestra()
    {
        abrir();
        auto banner = aviso();
        QVERIFY(!banner->isVisible());
        leer({{"id", 1}, {"enCurso", true}, {"hechos", 1}, {"total", 2}});
        QVERIFY(banner->isVisible());
        QCOMPARE(textoDe(banner.get())->text(), u"Traduciendo con Nexvia · 1/2");
    }

    // What each record shows: the text, its tooltip while running, the buttons and the colour.
    void cadaRegistroTieneSuCara_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("ayuda");
        QTest::addColumn<QStringList>("conBotones");
        // Whether the banner reports an error, which gives the card its red colour. It is apart
        // from the text, since a running job can be red too.
        QTest::addColumn<bool>("roja");

        // enCurso is looked at before estado: a running job shows its progress and the stop button
        // even if its state already says "lista".
        QTest::newRow("en curso aunque diga lista")
            << QJsonObject {{"id", 1},     {"enCurso", true}, {"estado", "lista"},
                            {"hechos", 1}, {"total", 3},      {"idioma", "Inglés"}}
            << u"Traduciendo con Nexvia · 1/3"_s
            << u"Traduciendo al Inglés: 1 de 3 partes. "_s + enCursoAyuda
            << QStringList {u"detener"_s} << false;
        // An error during the run changes the colour and nothing else; the text, the tooltip and
        // the stop button are those of a running job.
        QTest::newRow("en curso con error: roja")
            << QJsonObject {{"id", 1},     {"enCurso", true}, {"estado", "error"},
                            {"hechos", 2}, {"total", 5},      {"idioma", "Francés"}}
            << u"Traduciendo con Nexvia · 2/5"_s
            << u"Traduciendo al Francés: 2 de 5 partes. "_s + enCursoAyuda
            << QStringList {u"detener"_s} << true;
        // Missing counts become 0 and a missing language leaves its place empty, hence
        // "Traduciendo al :".
        QTest::newRow("en curso sin cuentas: 0/0")
            << QJsonObject {{"id", 1}, {"enCurso", true}} << u"Traduciendo con Nexvia · 0/0"_s
            << u"Traduciendo al : 0 de 0 partes. "_s + enCursoAyuda << QStringList {u"detener"_s}
            << false;
        // A count of 2.7 is cut to 2, not rounded to 3, and the text "9" is not taken as a number,
        // so the total is 0.
        QTest::newRow("cuentas con fracción o de otro tipo")
            << QJsonObject {{"id", 1}, {"enCurso", true}, {"hechos", 2.7}, {"total", "9"}}
            << u"Traduciendo con Nexvia · 2/0"_s
            << u"Traduciendo al : 2 de 0 partes. "_s + enCursoAyuda << QStringList {u"detener"_s}
            << false;
        QTest::newRow("lista sin título")
            << QJsonObject {{"id", 1}, {"enCurso", false}, {"estado", "lista"}}
            << u"Nexvia terminó la traducción: «»."_s << QString()
            << QStringList {u"abrir"_s, u"cerrar"_s} << false;
        // The service's notice follows the fixed sentence after a space; without one, as in the
        // row above, nothing is added.
        QTest::newRow("lista con aviso")
            << QJsonObject {{"id", 1},
                            {"estado", "lista"},
                            {"titulo", "Prueba (Inglés)"},
                            {"aviso", "Una escena quedó sin traducir."}}
            << u"Nexvia terminó la traducción: «Prueba (Inglés)». Una escena quedó sin traducir."_s
            << QString() << QStringList {u"abrir"_s, u"cerrar"_s} << false;
        // A missing puedeAbrir counts as false. This state has no close button either, so the
        // banner shows no buttons at all.
        QTest::newRow("por reponer sin puedeAbrir: sólo el aviso")
            << QJsonObject {{"id", 1}, {"estado", "por_reponer"}, {"aviso", "Se detuvo."}}
            << u"Se detuvo."_s << QString() << QStringList() << false;
        QTest::newRow("por reponer, puedeAbrir falso")
            << QJsonObject {{"id", 1},
                            {"estado", "por_reponer"},
                            {"aviso", "Se detuvo."},
                            {"puedeAbrir", false}}
            << u"Se detuvo."_s << QString() << QStringList() << false;
        // Being able to open adds the open button, still without a close button.
        QTest::newRow("por reponer con puedeAbrir")
            << QJsonObject {{"id", 1},
                            {"estado", "por_reponer"},
                            {"aviso", "Se tradujo la mitad."},
                            {"puedeAbrir", true}}
            << u"Se tradujo la mitad."_s << QString() << QStringList {u"abrir"_s} << false;
        // An unknown state is treated as a finished job that failed: it shows its error text and
        // can be closed. It is not red, as that takes the state "error" itself.
        QTest::newRow("otro estado: su error")
            << QJsonObject {{"id", 1}, {"estado", "rara"}, {"error", "Se acabó el cupo."}}
            << u"Se acabó el cupo."_s << QString() << QStringList {u"cerrar"_s} << false;
        // With no error text to show, a fixed sentence takes its place.
        QTest::newRow("sin estado ni error")
            << QJsonObject {{"id", 1}} << u"No se pudo traducir el guion."_s << QString()
            << QStringList {u"cerrar"_s} << false;
        QTest::newRow("error: roja")
            << QJsonObject {{"id", 1}, {"estado", "error"}, {"error", "El servicio falló."}}
            << u"El servicio falló."_s << QString() << QStringList {u"cerrar"_s} << true;
        // An error that is not a text, here the number 5, is handled like a missing one.
        QTest::newRow("error sin texto")
            << QJsonObject {{"id", 1}, {"estado", "error"}, {"error", 5}}
            << u"No se pudo traducir el guion."_s << QString() << QStringList {u"cerrar"_s} << true;
        // Only a real boolean true means running. The text "sí" does not count, so estado decides
        // and the job is shown as finished.
        QTest::newRow("enCurso que no es booleano: terminada")
            << QJsonObject {{"id", 1}, {"enCurso", "sí"}, {"estado", "lista"}}
            << u"Nexvia terminó la traducción: «»."_s << QString()
            << QStringList {u"abrir"_s, u"cerrar"_s} << false;
    }
    void cadaRegistroTieneSuCara()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(QString, texto);
        QFETCH(QString, ayuda);
        QFETCH(QStringList, conBotones);
        QFETCH(bool, roja);
        abrir();
        leer(registro);
        auto banner = aviso();
        QVERIFY(banner->isVisible());
        QLabel *etiqueta = textoDe(banner.get());
        QVERIFY(etiqueta);
        QCOMPARE(etiqueta->text(), texto);
        // The label shows titles, notices and errors that come from the service. As plain text,
        // any tags in them are shown as written and not interpreted.
        QCOMPARE(etiqueta->textFormat(), Qt::PlainText);
        QCOMPARE(etiqueta->toolTip(), ayuda);
        // Compares the names in order, so an extra button or a swapped pair fails as well as a
        // missing one.
        QCOMPARE(botones(banner.get()), conBotones);
        QCOMPARE(banner->conError(), roja);
        // The buttons are looked up under a condition because a face need not have them; their
        // absence where they are due is caught by the comparison above.
        if (auto *detener = banner->findChild<QToolButton *>(u"detener"_s))
            QCOMPARE(detener->toolTip(), u"Detener la traducción");
        if (auto *abrir = banner->findChild<QPushButton *>(u"abrir"_s))
            QCOMPARE(abrir->text(), u"Abrir traducción");
        // The card is at most 420 wide, 14 in from the banner's edges.
        auto *tarjeta = banner->findChild<QWidget *>(u"tarjeta"_s);
        QVERIFY(tarjeta->width() <= 420);
        QCOMPARE(tarjeta->x(), 14);
    }

    // Placed at the size it asks for whenever it changes, as the editor window places it, in a
    // wide window and a narrow one, the banner shows its texts and buttons whole, in its card.
    void seVeEntero_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<int>("ancho");
        // A long title together with a notice, so that the text has to wrap.
        const QJsonObject lista {
            {"id", 1},
            {"estado", "lista"},
            {"titulo", "La larga noche de los faros apagados del norte (Inglés)"},
            {"aviso", "Dos escenas quedaron sin traducir porque el servicio no pudo leerlas."}};
        const QJsonObject enCurso {{"id", 1}, {"enCurso", true}, {"hechos", 3}, {"total", 12}};
        const QJsonObject reponer {{"id", 1},
                                   {"estado", "por_reponer"},
                                   {"aviso",
                                    "La traducción se detuvo a la mitad; la copia "
                                    "guarda lo que llegó a traducirse."},
                                   {"puedeAbrir", true}};
        const QJsonObject fallida {{"id", 1}, {"estado", "error"}, {"error", "El servicio falló."}};
        // Four records at two widths make eight rows. 900 leaves room for the card at its limit of
        // 420, while 320 forces it to be narrower.
        for (const int ancho : {900, 320}) {
            const QByteArray en = " en " + QByteArray::number(ancho);
            QTest::newRow(QByteArray("terminada" + en).constData()) << lista << ancho;
            QTest::newRow(QByteArray("en curso" + en).constData()) << enCurso << ancho;
            QTest::newRow(QByteArray("por reponer" + en).constData()) << reponer << ancho;
            QTest::newRow(QByteArray("fallida" + en).constData()) << fallida << ancho;
        }
    }
    void seVeEntero()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(int, ancho);
        abrir();
        // The banner stands from the start of the job and is placed again whenever it changes,
        // as the editor window does: the record of the job's end replaces what it showed.
        leer({{"id", 1}, {"enCurso", true}, {"hechos", 1}, {"total", 12}});
        // A row inside the window plays the part of the available space, so the width can change
        // without resizing the window the other tests share.
        QWidget fila(&m_ventana);
        fila.setGeometry(0, 0, ancho, 600);
        fila.show();
        // Declared after its parent, so it is destroyed first and the parent does not try to
        // delete an object on the stack.
        AvisoTraduccion banner(nexvia(), &fila);
        // The size asked for is cut to the row's: at 320 a wider hint leaves the banner 320 wide,
        // and the text has to fit by wrapping.
        const auto colocar = [&] {
            banner.setGeometry(QRect(QPoint(0, 0), banner.sizeHint().boundedTo(fila.size())));
        };
        // The signal covers later changes alone, so the first placement is made by hand.
        colocar();
        connect(&banner, &AvisoTraduccion::cambiado, &banner, colocar);
        QVERIFY(QTest::qWaitForWindowExposed(&m_ventana));
        leer(registro);
        QVERIFY(banner.isVisible());
        auto *tarjeta = banner.findChild<QWidget *>(u"tarjeta"_s);
        // After the new record the layout may still need a pass of the event loop, so the card's
        // final position is waited for before any piece is measured.
        QTRY_VERIFY(tarjeta->geometry().bottom() < banner.height());
        QVERIFY(banner.rect().contains(tarjeta->geometry()));
        // Counts the pieces measured. Without it the loop could skip everything, for instance
        // after a change of widget types, and the test would still pass.
        int revisados = 0;
        for (QWidget *pieza : tarjeta->findChildren<QWidget *>()) {
            auto *etiqueta = qobject_cast<QLabel *>(pieza);
            // Leaves out the pieces hidden in this state and plain containers: only labels and
            // buttons carry something that could be cut off.
            if (!pieza->isVisibleTo(&banner)
                || (!etiqueta && !qobject_cast<QAbstractButton *>(pieza)))
                continue;
            // The height hint of a wrapped label does not take its present width into account, so
            // its need is worked out for that width. The other pieces have a height of their own.
            const int alto = etiqueta && etiqueta->wordWrap()
                ? etiqueta->heightForWidth(etiqueta->width())
                : pieza->sizeHint().height();
            // A piece may lie in a nested widget, where its geometry is relative to that parent.
            // It is mapped to the card's coordinates before checking that it lies inside.
            const QRect enTarjeta(pieza->mapTo(tarjeta, QPoint(0, 0)), pieza->size());
            QVERIFY2(pieza->height() >= alto && tarjeta->rect().contains(enTarjeta),
                     qPrintable(u"%1 «%2»: %3 px of %4, at %5,%6 in a card of %7x%8"_s
                                    .arg(pieza->objectName(),
                                         etiqueta ? etiqueta->text()
                                                  : static_cast<QAbstractButton *>(pieza)->text())
                                    .arg(pieza->height())
                                    .arg(alto)
                                    .arg(enTarjeta.x())
                                    .arg(enTarjeta.y())
                                    .arg(tarjeta->width())
                                    .arg(tarjeta->height())));
            ++revisados;
        }
        QVERIFY(revisados >= 2);
    }

    // The card's colours: amber, or faintly red for a failed job, drawn with its icon.
    void laTarjetaSePintaSegunElEstado_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QColor>("relleno");
        // The amber is the colour expected on screen, while the red of the next row is the one
        // mixed faintly with what lies below.
        QTest::newRow("lista") << u"lista"_s << QColor(255, 251, 235);
        QTest::newRow("error") << u"error"_s << QColor(255, 59, 48);
    }
    void laTarjetaSePintaSegunElEstado()
    {
        QFETCH(QString, estado);
        QFETCH(QColor, relleno);
        abrir();
        leer({{"id", 1}, {"estado", estado}});
        auto banner = aviso();
        // The banner has just been made, and its layout would normally run with later events. It
        // is forced here because the next line reads the card's geometry at once.
        banner->layout()->activate();
        const QRect tarjeta = banner->findChild<QWidget *>(u"tarjeta"_s)->geometry();
        const QImage imagen = banner->grab().toImage();
        // A point inside the card, clear of its border, its icon, its text and its buttons; and
        // one in the margin around it, clear of its shadow.
        const QColor pintado = imagen.pixelColor(tarjeta.right() - 4, tarjeta.center().y());
        // The margin shows what lies behind the card, which is needed to work out the colour
        // expected of a translucent fill.
        const QColor debajo = imagen.pixelColor(2, 2);
        if (estado == u"lista") {
            // The amber is opaque, so it must match exactly, whatever the background.
            QCOMPARE(pintado, relleno);
        } else {
            // Red at 8 % over what lies under the card.
            const auto mezcla = [](int abajo, int arriba) {
                // For example, green 59 over a background of 240 gives 240 * 0.92 + 59 * 0.08 =
                // 225.52, rounded to 226.
                return qRound(abajo * 0.92 + arriba * 0.08);
            };
            // Allows a difference of 2 per channel, because the opacity and the blend are rounded
            // to whole steps when painted.
            QVERIFY(qAbs(pintado.red() - mezcla(debajo.red(), relleno.red())) <= 2);
            QVERIFY(qAbs(pintado.green() - mezcla(debajo.green(), relleno.green())) <= 2);
            QVERIFY(qAbs(pintado.blue() - mezcla(debajo.blue(), relleno.blue())) <= 2);
        }
        auto *icono = banner->findChild<QLabel *>(u"icono"_s);
        QVERIFY(!icono->pixmap().isNull());
    }

    // Each button acts through the assistant: the stop asks first, the close and "Abrir
    // traducción" drop the banner at once, "Abrir traducción" of a stopped job asks the service.
    void losBotonesActuan()
    {
        abrir();
        // With 0 of 1000 parts done, reads that move the job on leave it far from its end, so it
        // is still running when the stop is clicked.
        leer({{"id", 4}, {"enCurso", true}, {"hechos", 0}, {"total", 1000}});
        auto banner = aviso();
        {
            // The answer to the alert is set up before the click that raises it. The inner block
            // limits it to this step, so it cannot answer a later one.
            Modales modales({Modales::pulsar(u"Detener"_s)});
            QTest::mouseClick(banner->findChild<QToolButton *>(u"detener"_s), Qt::LeftButton);
            QTRY_COMPARE(pedidos(u"/ia/traduccion"_s, u"DELETE"_s).size(), 1);
            // Exactly one alert was seen, so the stop does ask before sending its request.
            QCOMPARE(modales.vistos(), QStringList {u"alerta: ¿Detener la traducción?"_s});
        }
        // The service ends it as stopped, without a copy to open: only its notice stays.
        QTRY_VERIFY(!nexvia().traduciendo());
        QCOMPARE(textoDe(banner.get())->text(), u"La traducción se detuvo.");
        QCOMPARE(botones(banner.get()), QStringList());

        // Another id for each step keeps its requests apart: the paths below carry the 5 and later
        // the 6.
        leer({{"id", 5}, {"estado", "error"}, {"error", "Falló."}});
        QTest::mouseClick(banner->findChild<QToolButton *>(u"cerrar"_s), Qt::LeftButton);
        // The banner and the record go at once, without waiting for the service; the request that
        // marks the job as seen follows, so it is waited for.
        QVERIFY(!banner->isVisible());
        QVERIFY(!nexvia().traduccion());
        QTRY_COMPARE(pedidos(u"/ia/traduccion/5/vista"_s, u"POST"_s).size(), 1);
        // Closing must not take the user to another script.
        QVERIFY(!Navegacion::shared().guion());

        leer({{"id", 6}, {"estado", "por_reponer"}, {"aviso", "A medias."}, {"puedeAbrir", true}});
        QTest::mouseClick(banner->findChild<QPushButton *>(u"abrir"_s), Qt::LeftButton);
        // Here the banner does have to wait, as the service must first answer with the copy to
        // open. By the time it is hidden the request has gone out, so its count needs no waiting.
        QTRY_VERIFY(!banner->isVisible());
        QCOMPARE(pedidos(u"/ia/traduccion/6/reponer"_s, u"POST"_s).size(), 1);
        QVERIFY(Navegacion::shared().guion());
        // The script now open is the copy, not the one that was translated.
        QVERIFY(*Navegacion::shared().guion() != m_codigo);
    }

    // Without a numeric id the buttons change nothing: the banner stays.
    void sinIdLosBotonesNoHacenNada_data()
    {
        // An id that is missing, a text ("3") or a fraction (2.5): none of them can name a job in
        // the request's path.
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QString>("boton");
        QTest::newRow("lista, abrir")
            << QJsonObject {{"estado", "lista"}, {"guion", "x1"}} << u"abrir"_s;
        QTest::newRow("lista, cerrar")
            << QJsonObject {{"id", "3"}, {"estado", "lista"}} << u"cerrar"_s;
        QTest::newRow("por reponer, abrir")
            << QJsonObject {{"id", 2.5}, {"estado", "por_reponer"}, {"puedeAbrir", true}}
            << u"abrir"_s;
    }
    void sinIdLosBotonesNoHacenNada()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(QString, boton);
        abrir();
        leer(registro);
        auto banner = aviso();
        // The log is cleared just before the click, so whatever is counted afterwards comes from
        // the button or from the read that follows.
        m_entorno.servicio.borrarPeticiones();
        QTest::mouseClick(banner->findChild<QAbstractButton *>(boton), Qt::LeftButton);
        // Another read goes out and comes back after any request the click made.
        Tareas::esperar(nexvia().leerTraduccion());
        QVERIFY(banner->isVisible());
        // The record must also remain: the click neither sends a request nor drops the state in
        // memory.
        QVERIFY(nexvia().traduccion());
        QVERIFY(!Navegacion::shared().guion());
        // The slash at the end matters: it covers paths with an id, such as
        // /ia/traduccion/3/vista, and leaves out the read just made, which goes to /ia/traduccion.
        QCOMPARE(m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/ia/traduccion/"_s)).size(), 0);
    }

    // The notes, each one a bullet, in order; Escape marks them seen with one request.
    void lasNotasSeMarcanVistasConEscape()
    {
        // The notes reach the sheet through the assistant's load, and their id, 9, reappears in
        // the request that marks them as seen.
        auto hoja = notas({{"id", 9},
                           {"idioma", "Inglés"},
                           {"notas", QJsonArray {"Un juego de palabras.", "Un nombre propio."}}});
        QVERIFY(hoja);
        QCOMPARE(hoja->findChild<QLabel *>(u"titulo"_s)->text(), u"Notas de la traducción");
        QCOMPARE(hoja->findChild<QLabel *>(u"introduccion"_s)->text(),
                 u"Nexvia tradujo este guion al Inglés. Esto conviene que lo sepas:");
        QCOMPARE(notasMostradas(*hoja),
                 (QStringList {u"• Un juego de palabras."_s, u"• Un nombre propio."_s}));
        QVERIFY(hoja->findChild<QScrollArea *>(u"lista"_s)->maximumHeight() <= 320);
        QCOMPARE(hoja->width(), 480);

        QTest::keyClick(hoja.get(), Qt::Key_Escape);
        // The sheet closes and the notes are dropped at once; the request travels afterwards,
        // which is why its count is waited for.
        QVERIFY(!hoja->isVisible());
        QVERIFY(!nexvia().notasTraduccion());
        QTRY_COMPARE(pedidos(u"/ia/traduccion/9/notas-vistas"_s, u"POST"_s).size(), 1);
        // The service no longer sends them.
        Tareas::esperar(nexvia().cargar(m_sesion.get()));
        // After a new load the notes are still absent, which shows that the service recorded them
        // as seen and that they were not just dropped in memory. The count stays at 1, so the load
        // sends no second mark.
        QVERIFY(!nexvia().notasTraduccion());
        QCOMPARE(pedidos(u"/ia/traduccion/9/notas-vistas"_s, u"POST"_s).size(), 1);
    }

    // Notes that are missing, empty or not all texts: the title, the introduction and an empty
    // list; "Entendido" (Return) still marks them seen.
    void sinNotasEntendidoLasMarcaVistas_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QString>("introduccion");
        QTest::newRow("vacías")
            << QJsonObject {{"id", 3}, {"idioma", "Francés"}, {"notas", QJsonArray()}}
            << u"Nexvia tradujo este guion al Francés. Esto conviene que lo sepas:"_s;
        // A record with an id alone is enough for the sheet to open; the missing language leaves
        // "al ." in the introduction.
        QTest::newRow("sin notas ni idioma")
            << QJsonObject {{"id", 3}}
            << u"Nexvia tradujo este guion al . Esto conviene que lo sepas:"_s;
        // One entry that is not a text discards the whole list: "Bien." is not shown either, and
        // the test expects no notes.
        QTest::newRow("una que no es texto")
            << QJsonObject {{"id", 3}, {"idioma", "Francés"}, {"notas", QJsonArray {"Bien.", 4}}}
            << u"Nexvia tradujo este guion al Francés. Esto conviene que lo sepas:"_s;
    }
    void sinNotasEntendidoLasMarcaVistas()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(QString, introduccion);
        auto hoja = notas(registro);
        QVERIFY(hoja);
        QCOMPARE(hoja->findChild<QLabel *>(u"titulo"_s)->text(), u"Notas de la traducción");
        QCOMPARE(hoja->findChild<QLabel *>(u"introduccion"_s)->text(), introduccion);
        // The list's area keeps its place even with nothing in it.
        QVERIFY(hoja->findChild<QScrollArea *>(u"lista"_s)->isVisible());
        QCOMPARE(notasMostradas(*hoja), QStringList());

        // Return is sent to the sheet itself, so it has to reach "Entendido" without the button
        // being clicked or given the focus by the test.
        QTest::keyClick(hoja.get(), Qt::Key_Return);
        QVERIFY(!nexvia().notasTraduccion());
        QTRY_COMPARE(pedidos(u"/ia/traduccion/3/notas-vistas"_s, u"POST"_s).size(), 1);
        // Closed afterwards, nothing more is sent.
        hoja->reject();
        // This read goes out after anything that the second close could have sent, so the count
        // below would already include a repeated request.
        Tareas::esperar(nexvia().leerTraduccion());
        QCOMPARE(pedidos(u"/ia/traduccion/3/notas-vistas"_s, u"POST"_s).size(), 1);
    }
};

REGISTRAR_PRUEBA(tst_AvisoTraduccion)
#include "tst_AvisoTraduccion.moc"
