// The edits an editor window's text view hands back with its lines, made with real keys and the
// window's own commands: replayed on the lines as they stood at the last hand-back, they give the
// lines read back, exactly, whatever way the text changed; a change of format alone logs nothing.
#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"

#include "EntornoSesion.h"
#include "PuntoEnVista.h"

#include "editor/Busqueda.h"
#include "modelo/EdicionRenglon.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGraphicsTextItem>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using E = EntornoSesion;

namespace EdicionesEditor {

// A line as the log knows it: its name and its text.
struct Linea
{
    QString nombre;
    QString texto;
};

// The log's edits applied one by one to `lineas`, as the contract reads them; what makes the log
// unreadable goes to `fallo`.
QStringList reproducir(QList<Linea> lineas, const QList<EdicionRenglon> &ediciones, QString &fallo)
{
    for (const EdicionRenglon &e : ediciones) {
        const auto cual = [&](const QString &nombre) {
            qsizetype hallada = -1;
            for (qsizetype k = 0; k < lineas.size(); ++k) {
                if (lineas.at(k).nombre != nombre)
                    continue;
                if (hallada >= 0)
                    return qsizetype(-2);
                hallada = k;
            }
            return hallada;
        };
        const qsizetype k = cual(e.id);
        if (k < 0) {
            fallo = QStringLiteral("ninguna línea, o más de una, se llama «%1»").arg(e.id);
            return {};
        }
        if (e.desde < 0 || e.desde > lineas.at(k).texto.size()) {
            fallo = QStringLiteral("«%1» no tiene la posición %2").arg(e.id).arg(e.desde);
            return {};
        }
        // The removal, past line ends into the lines that follow.
        QString resto = lineas.at(k).texto.mid(e.desde);
        qsizetype quitar = e.quitados;
        while (quitar > resto.size()) {
            if (k + 1 >= lineas.size()) {
                fallo = QStringLiteral("se quitan %1 más allá del final").arg(e.quitados);
                return {};
            }
            quitar -= resto.size() + 1;
            resto = lineas.takeAt(k + 1).texto;
        }
        resto = resto.mid(quitar);
        // The insertion: each break begins a line with the next new name.
        const QStringList partes = e.texto.split(u'\n');
        if (partes.size() - 1 != e.nuevas.size()) {
            fallo = QStringLiteral("%1 saltos y %2 nombres nuevos")
                        .arg(partes.size() - 1)
                        .arg(e.nuevas.size());
            return {};
        }
        for (const QString &nueva : e.nuevas) {
            if (cual(nueva) != -1) {
                fallo = QStringLiteral("el nombre nuevo «%1» ya está").arg(nueva);
                return {};
            }
        }
        lineas[k].texto = lineas.at(k).texto.left(e.desde) + partes.first();
        for (qsizetype p = 1; p < partes.size(); ++p)
            lineas.insert(k + p, {e.nuevas.at(p - 1), partes.at(p)});
        lineas[k + partes.size() - 1].texto += resto;
    }
    QStringList textos;
    for (const Linea &linea : std::as_const(lineas))
        textos.append(linea.texto);
    return textos;
}

QStringList parrafos(const VistaGuion &vista)
{
    QStringList lista;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
}

QPoint puntoDelCaret(VistaGuion &vista)
{
    return puntoEn(vista, vista.cursor().position());
}

// A caret at a column of a paragraph; -1 is its end.
int posicion(const VistaGuion &vista, int parrafo, int columna)
{
    const QTextBlock bloque = vista.documento()->findBlockByNumber(parrafo);
    return bloque.position() + (columna < 0 ? bloque.length() - 1 : columna);
}

} // namespace EdicionesEditor

using namespace EdicionesEditor;

class tst_EdicionesEditor : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // A script of the lines given as "type|text", owned by Ana.
    QString crear(const QStringList &lineas)
    {
        QJsonArray contenido;
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            const QStringList partes = lineas.at(i).split(u'|');
            contenido.append(QJsonObject {{"id", QStringLiteral("e%1").arg(i + 1)},
                                          {"tipo", partes.at(0)},
                                          {"texto", partes.at(1)}});
        }
        return m_entorno.servicio
            .gancho("POST", "guiones",
                    QJsonObject {{"dueno", m_entorno.ana.id},
                                 {"titulo", "Prueba"},
                                 {"contenido", contenido}})
            .toObject()
            .value("codigo")
            .toString();
    }

    // One step at the window: "@p:c" puts the caret at column c of paragraph p (-1 its end),
    // "sel:p:c:q:d" selects from there to column d of paragraph q, "<Tecla>" presses a key
    // ("<Enter>", "<Shift+Enter>", "<Alt+Enter>", "<Backspace>", "<Ctrl+Backspace>", "<Delete>",
    // "<Tab>", "<Ctrl+B>", "<Ctrl+X>", "<Ctrl+C>", "<Ctrl+V>"), "<copiar:texto>" puts text on the
    // clipboard ("\n" for a line break), "<soltar:texto>" drops text at the caret,
    // "<arrastrar:p:c>" drags the selection with the mouse to column c of paragraph p (the drag
    // loop is the test's: the offscreen platform runs none), "<metodo:texto>"
    // commits text as an input method does, "<todo:a:b>" replaces every "a" with "b" from the
    // find bar, "<dual>" runs the dual dialogue command; anything else is typed key by key.
    void hacer(EditorTexto &editor, ControlEditor &control, const QString &paso)
    {
        VistaGuion &vista = editor.vista();
        QWidget *teclas = vista.viewport();
        const QStringList partes = paso.split(u':');
        const auto tecla = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(teclas, k, m);
        };
        if (paso.startsWith(u'@')) {
            QTextCursor cursor(vista.documento());
            cursor.setPosition(posicion(vista, partes.at(0).mid(1).toInt(), partes.at(1).toInt()));
            vista.ponerCursor(cursor);
        } else if (partes.size() == 5 && partes.at(0) == u"sel") {
            QTextCursor cursor(vista.documento());
            cursor.setPosition(posicion(vista, partes.at(1).toInt(), partes.at(2).toInt()));
            cursor.setPosition(posicion(vista, partes.at(3).toInt(), partes.at(4).toInt()),
                               QTextCursor::KeepAnchor);
            vista.ponerCursor(cursor);
        } else if (paso == u"<Enter>") {
            tecla(Qt::Key_Return);
        } else if (paso == u"<Shift+Enter>") {
            tecla(Qt::Key_Return, Qt::ShiftModifier);
        } else if (paso == u"<Alt+Enter>") {
            tecla(Qt::Key_Return, Qt::AltModifier);
        } else if (paso == u"<Backspace>") {
            tecla(Qt::Key_Backspace);
        } else if (paso == u"<Ctrl+Backspace>") {
            tecla(Qt::Key_Backspace, Qt::ControlModifier);
        } else if (paso == u"<Delete>") {
            tecla(Qt::Key_Delete);
        } else if (paso == u"<Tab>") {
            tecla(Qt::Key_Tab);
        } else if (paso == u"<Ctrl+B>") {
            tecla(Qt::Key_B, Qt::ControlModifier);
        } else if (paso == u"<Ctrl+X>") {
            tecla(Qt::Key_X, Qt::ControlModifier);
        } else if (paso == u"<Ctrl+C>") {
            tecla(Qt::Key_C, Qt::ControlModifier);
        } else if (paso == u"<Ctrl+V>") {
            tecla(Qt::Key_V, Qt::ControlModifier);
        } else if (paso.startsWith(u"<copiar:")) {
            QApplication::clipboard()->setText(
                paso.mid(8).chopped(1).replace(QLatin1String("\\n"), QLatin1String("\n")));
        } else if (paso.startsWith(u"<soltar:")) {
            QMimeData datos;
            datos.setText(paso.mid(8).chopped(1));
            const QPoint punto = puntoDelCaret(vista);
            QDragEnterEvent entra(punto, Qt::CopyAction, &datos, Qt::LeftButton, {});
            QApplication::sendEvent(teclas, &entra);
            QDragMoveEvent mueve(punto, Qt::CopyAction, &datos, Qt::LeftButton, {});
            QApplication::sendEvent(teclas, &mueve);
            QDropEvent suelta(QPointF(punto), Qt::CopyAction, &datos, Qt::LeftButton, {});
            QApplication::sendEvent(teclas, &suelta);
        } else if (partes.size() == 3 && partes.at(0) == u"<arrastrar") {
            const QTextCursor seleccion = vista.cursor();
            const QPoint agarre
                = puntoEn(vista, (seleccion.selectionStart() + seleccion.selectionEnd()) / 2);
            const QPoint suelta = puntoEn(
                vista, posicion(vista, partes.at(1).toInt(), partes.at(2).chopped(1).toInt()));
            vista.m_ejecutarArrastre = [teclas, suelta](QDrag &arrastre) {
                return soltarEn(teclas, suelta, arrastre);
            };
            QTest::mousePress(teclas, Qt::LeftButton, {}, agarre);
            QTest::mouseMove(teclas, suelta);
            QTest::mouseRelease(teclas, Qt::LeftButton, {}, suelta);
        } else if (paso.startsWith(u"<metodo:")) {
            QInputMethodEvent metodo(QString(), {});
            metodo.setCommitString(paso.mid(8).chopped(1));
            QApplication::sendEvent(&vista, &metodo);
        } else if (partes.size() == 3 && partes.at(0) == u"<todo") {
            Busqueda &busqueda = *control.busqueda;
            busqueda.abrir();
            busqueda.ponerMostrarReemplazo(true);
            busqueda.ponerTexto(partes.at(1));
            busqueda.ponerReemplazo(partes.at(2).chopped(1));
            busqueda.reemplazarTodo();
            busqueda.cerrar();
        } else if (paso == u"<dual>") {
            control.acciones().accion(u"dialogoDual")->trigger();
        } else {
            QTest::keyClicks(teclas, paso);
        }
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_EdicionesEditor").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }

    void lasEdicionesLlevanALasLineasLeidas_data()
    {
        // The script's lines as "type|text" (their ids e1, e2, ...), the steps (see `hacer`), and
        // the log as JSON where the row pins it down ("[]" for a change of formats alone).
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("registro");
        const QString h = QStringLiteral("scene_heading|INT. CASA - DIA");
        QTest::newRow("escribir") << QStringList {h, "action|Ana sale."}
                                  << QStringList {"@1:3", " ya"} << QString();
        QTest::newRow("escribir y borrar con Retroceso")
            << QStringList {h, "action|Ana sale."}
            << QStringList {"@1:-1", " hoy", "<Backspace>", "<Backspace>", "er"} << QString();
        QTest::newRow("Enter en medio")
            << QStringList {h, "action|Marta cuenta."} << QStringList {"@1:5", "<Enter>"}
            << QStringLiteral(R"([["e2",5,0,"\n",["+1"]]])");
        QTest::newRow("Enter al inicio") << QStringList {h, "action|Marta cuenta.", "action|Fin."}
                                         << QStringList {"@2:0", "<Enter>", "Nuevo."} << QString();
        QTest::newRow("Enter al final")
            << QStringList {h, "action|Ana sale", "action|Fin."} << QStringList {"@1:-1", "<Enter>"}
            << QStringLiteral(R"([["e2",8,0,"\n",["+1"]]])");
        QTest::newRow("Enter al final de la última línea")
            << QStringList {h, "action|Fin."} << QStringList {"@1:-1", "<Enter>"}
            << QStringLiteral(R"([["e2",4,0,"\n",["+1"]]])");
        QTest::newRow("Enter al final y escribir en la línea nueva y arriba")
            << QStringList {h, "action|Ana sale", "action|Fin."}
            << QStringList {"@1:-1", "<Enter>", "Luis entra.", "@1:-1", " ya"} << QString();
        QTest::newRow("dos Enter y escribir en las dos líneas nuevas")
            << QStringList {h, "action|uno dos tres cuatro"}
            << QStringList {"@1:8", "<Enter>", "@2:5", "<Enter>", "X ", "@2:0", "Y "} << QString();
        QTest::newRow("Retroceso al inicio une")
            << QStringList {h, "action|uno dos", "action|tres"}
            << QStringList {"@2:0", "<Backspace>"} << QStringLiteral(R"([["e2",7,1,""]])");
        QTest::newRow("Retroceso al inicio une y se escribe un espacio")
            << QStringList {h, "action|a1 a2", "action|b1"}
            << QStringList {"@2:0", "<Backspace>", " "} << QString();
        QTest::newRow("Retroceso quita la línea vacía de arriba")
            << QStringList {h, "action|uno", "action|", "action|tres"}
            << QStringList {"@3:0", "<Backspace>"} << QStringLiteral(R"([["e3",0,1,""]])");
        QTest::newRow("dos uniones")
            << QStringList {h, "action|a", "action|b", "action|c"}
            << QStringList {"@3:0", "<Backspace>", "@2:0", "<Backspace>"} << QString();
        QTest::newRow("Supr sobre el salto une")
            << QStringList {h, "action|uno ", "action|dos"}
            << QStringList {"sel:1:-1:2:0", "<Delete>"} << QStringLiteral(R"([["e2",4,1,""]])");
        QTest::newRow("selección entre líneas reemplazada")
            << QStringList {h, "action|a1 a2 a3", "action|b1 b2 b3", "action|c1 c2 c3"}
            << QStringList {"sel:1:6:2:3", "NUEVA "} << QString();
        QTest::newRow("selección entre tres líneas borrada")
            << QStringList {h, "action|a1 a2", "action|b1", "action|c1 c2"}
            << QStringList {"sel:1:3:3:3", "<Backspace>"} << QString();
        QTest::newRow("línea entera borrada con su salto")
            << QStringList {h, "action|uno", "action|dos", "action|tres"}
            << QStringList {"sel:2:0:3:0", "<Delete>"} << QString();
        QTest::newRow("pegar varias líneas al final de una")
            << QStringList {h, "action|Uno.", "action|Fin."}
            << QStringList {"<copiar:x1 x2\\ny1\\n\\nz1>", "@1:-1", "<Ctrl+V>"}
            << QStringLiteral(R"([["e2",4,0,"x1 x2\ny1\nz1",["+1","+2"]]])");
        QTest::newRow("pegar sobre una selección entre líneas")
            << QStringList {h, "action|a1 a2", "action|b1 b2"}
            << QStringList {"<copiar:P1\\nP2>", "sel:1:3:2:2", "<Ctrl+V>"} << QString();
        QTest::newRow("cortar entre líneas y pegar más abajo")
            << QStringList {h, "action|a1 a2", "action|b1 b2", "action|c1"}
            << QStringList {"sel:1:3:2:3", "<Ctrl+X>", "@2:-1", "<Ctrl+V>"} << QString();
        QTest::newRow("soltar texto")
            << QStringList {h, "action|Ana sale."} << QStringList {"@1:4", "<soltar:SOLTADO >"}
            << QStringLiteral(R"([["e2",4,0,"SOLTADO "]])");
        QTest::newRow("arrastrar una palabra a otra línea")
            << QStringList {h, "action|uno dos tres", "action|cuatro cinco"}
            << QStringList {"sel:1:4:1:8", "<arrastrar:2:0>"}
            << QStringLiteral(R"([["e2",4,4,""],["e3",0,0,"dos "]])");
        QTest::newRow("arrastrar dos líneas más abajo")
            << QStringList {h, "action|a1 a2", "action|b1 b2", "action|c1 c2"}
            << QStringList {"sel:1:3:2:3", "<arrastrar:3:3>"}
            << QStringLiteral(R"([["e2",3,6,""],["e4",0,3,"c1 a2\nb1 ",["+1"]]])");
        QTest::newRow("arrastrar hacia arriba")
            << QStringList {h, "action|a1 a2", "action|b1 b2 b3"}
            << QStringList {"sel:2:3:2:6", "<arrastrar:1:0>"}
            << QStringLiteral(R"([["e3",3,3,""],["e2",0,0,"b2 "]])");
        QTest::newRow("método de entrada") << QStringList {h, "action|Ana sale."}
                                           << QStringList {"@1:3", "<metodo:ñ>"} << QString();
        QTest::newRow("borrar una palabra")
            << QStringList {h, "action|Ana sale ya."} << QStringList {"@1:8", "<Ctrl+Backspace>"}
            << QString();
        QTest::newRow("autocompletar un encabezado")
            << QStringList {h, "action|Ana sale.", "scene_heading|"}
            << QStringList {"@2:0", "i", "<Enter>", "CASA"} << QString();
        QTest::newRow("buscar y reemplazar todo")
            << QStringList {h, "action|Ana mira. Ana sale.", "action|Ana vuelve."}
            << QStringList {"<todo:Ana:Anabel>"}
            << QStringLiteral(R"([["e3",0,4,"Anabel "],["e2",10,4,"Anabel "],["e2",0,4,"Anabel "]])");
        QTest::newRow("paréntesis con Mayúsculas+Enter")
            << QStringList {h, "character|ANA", "dialogue|Hola."}
            << QStringList {"@2:-1", "<Shift+Enter>", "susurra"} << QString();
        QTest::newRow("salto dentro de un parlamento con Alt+Enter")
            << QStringList {h, "character|ANA", "dialogue|Hola. Adiós."}
            << QStringList {"@2:5", "<Alt+Enter>", "Bueno."} << QString();
        QTest::newRow("Tab cambia el tipo")
            << QStringList {h, "action|ANA"} << QStringList {"@1:3", "<Tab>"}
            << QStringLiteral("[]");
        QTest::newRow("Tab en una línea vacía")
            << QStringList {h, "character|ANA", "dialogue|Hola.", "action|"}
            << QStringList {"@3:0", "<Tab>"} << QStringLiteral("[]");
        QTest::newRow("negrita") << QStringList {h, "action|Ana sale."}
                                 << QStringList {"sel:1:0:1:3", "<Ctrl+B>"} << QStringLiteral("[]");
        QTest::newRow("diálogo dual") << QStringList {h, "character|ANA", "dialogue|Hola.",
                                                      "character|LUIS", "dialogue|Adiós."}
                                      << QStringList {"@1:0", "<dual>"} << QStringLiteral("[]");
    }
    void lasEdicionesLlevanALasLineasLeidas()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, pasos);
        QFETCH(QString, registro);
        const QString codigo = crear(lineas);
        std::unique_ptr<SesionGuion> sesion = E::abrir(codigo);
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        editor.resize(900, 700);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        VistaGuion &vista = editor.vista();
        QTRY_COMPARE(parrafos(vista).size(), lineas.size());
        vista.setFocus();
        const QList<Renglon> antes = sesion->renglones();
        // The window hands back at the edges of its commands (a command is a step of the
        // history of its own); the log under test is the view's, so the bridge is left without
        // the view to read and one log runs through all the steps.
        editor.coordinador().vista = nullptr;

        for (const QString &paso : std::as_const(pasos))
            hacer(editor, control, paso);
        QVERIFY(vista.editado);
        // Nothing went back to the session meanwhile: the log runs from the lines it has.
        QCOMPARE(sesion->renglones(), antes);

        const QList<Renglon> leidas = vista.leerRenglones(sesion->renglones());
        const EdicionesTexto ediciones = vista.tomarEdiciones();
        QVERIFY2(ediciones.conocidas(), "la vista perdió la cuenta de sus ediciones");
        if (!registro.isEmpty())
            QCOMPARE(QString::fromUtf8(ediciones.json()), registro);
        else
            QVERIFY(!ediciones.lista->isEmpty());
        QList<Linea> conocidas;
        for (const Renglon &r : antes)
            conocidas.append({r.id, r.texto()});
        QString fallo;
        const QStringList reproducidas = reproducir(conocidas, *ediciones.lista, fallo);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo + u' ' + QString::fromUtf8(ediciones.json())));
        QStringList leidos;
        for (const Renglon &r : leidas) {
            QString texto = r.texto();
            // A speech's break inside the line reads as "\n" and stands as U+2028 in the log.
            leidos.append(texto.replace(u'\n', QChar::LineSeparator));
        }
        QCOMPARE(reproducidas, leidos);
        QCOMPARE(leidos, parrafos(vista));

        // From the hand-back on, the log names the lines by the ids they were handed back with.
        QTest::keyClicks(vista.viewport(), QStringLiteral("Z"));
        vista.leerRenglones(leidas);
        const EdicionesTexto siguiente = vista.tomarEdiciones();
        QVERIFY(siguiente.conocidas());
        QCOMPARE(siguiente.lista->size(), 1);
        const QString escrita = siguiente.lista->first().id;
        QVERIFY2(std::any_of(leidas.cbegin(), leidas.cend(),
                             [&](const Renglon &r) { return r.id == escrita; }),
                 qPrintable(escrita));
        sesion->cerrar();
    }
};

REGISTRAR_PRUEBA(tst_EdicionesEditor)
#include "tst_EdicionesEditor.moc"
