#pragma once

// Two writers on one script, each typing real keys into a real script text view whose lines live
// in a document of the real collaboration core: what one hands back (its lines with the edits its
// view logged) reaches the other's document, whose view then shows it.

#include "EntornoSesion.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "modelo/Renglon.h"
#include "servicio/RegistrosServicio.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>

#include <memory>

namespace DosEscritores {

inline NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

inline QByteArray compacto(const QJsonArray &lista)
{
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

inline std::optional<QList<Tramo>> tramosDe(const QString &html)
{
    try {
        const std::optional<QByteArray> json = nucleo().tramos(html);
        if (!json)
            return std::nullopt;
        return Tramo::lista(QJsonDocument::fromJson(*json).array());
    } catch (const Error &) {
        return std::nullopt;
    }
}

inline std::optional<QString> htmlDe(const QList<Tramo> &tramos)
{
    try {
        return nucleo().html(compacto(Tramo::json(tramos)));
    } catch (const Error &) {
        return std::nullopt;
    }
}

inline QList<Renglon> renglonesDe(int documento)
{
    const QJsonArray elementos = QJsonDocument::fromJson(nucleo().contenido(documento))
                                     .object()
                                     .value("elementos")
                                     .toArray();
    QList<Renglon> renglones;
    for (const QJsonValue &e : elementos)
        renglones.append(Renglon(e.toObject(), tramosDe));
    return renglones;
}

inline QStringList textosDe(int documento)
{
    QStringList textos;
    for (const Renglon &r : renglonesDe(documento))
        textos.append(r.texto());
    return textos;
}

inline QByteArray registros(const QList<Renglon> &renglones)
{
    QJsonArray lista;
    for (const Renglon &r : renglones)
        lista.append(r.elemento(htmlDe));
    return compacto(lista);
}

inline QStringList parrafos(const VistaGuion &vista)
{
    QStringList lista;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
}

inline ActualizacionRemota remota(const QString &actualizacion)
{
    return ActualizacionRemota {
        .id = 0, .autorId = 1, .rol = QStringLiteral("editor"), .actualizacion = actualizacion};
}

// Updates of another writer as the service hands them to a session.
inline QList<ActualizacionRemota> remotas(const QStringList &actualizaciones)
{
    QList<ActualizacionRemota> lista;
    for (const QString &actualizacion : actualizaciones)
        lista.append(remota(actualizacion));
    return lista;
}

// A caret at a column of a paragraph; -1 is its end.
inline QTextCursor cursorEn(const VistaGuion &vista, int parrafo, int columna)
{
    const QTextBlock bloque = vista.documento()->findBlockByNumber(parrafo);
    QTextCursor cursor(bloque);
    cursor.setPosition(bloque.position() + (columna < 0 ? bloque.length() - 1 : columna));
    return cursor;
}

// Types `texto` into `destino` key by key; a character that no key of the test keyboard gives (a
// combining accent) comes as the text of an unknown key, as a keyboard layout sends it.
inline void escribirEn(QWidget *destino, const QString &texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 0x80)
            QTest::keyClick(destino, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, destino, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A selection given as paragraph, first column and last column (-1 is the paragraph's end).
inline QTextCursor seleccionEn(const VistaGuion &vista, const QList<int> &seleccion)
{
    QTextCursor cursor = cursorEn(vista, seleccion.at(0), seleccion.at(1));
    cursor.setPosition(cursorEn(vista, seleccion.at(0), seleccion.at(2)).position(),
                       QTextCursor::KeepAnchor);
    return cursor;
}

// One writer: a text view over a document of the core, as an editor window shows it (the view
// keeps what was typed until it hands it back, and shows whatever its document merges).
class Escritor
{
public:
    Escritor(const QString &estado, QWidget *ventana)
        : vista(new VistaGuion(ventana))
        , documento(nucleo().abrir(estado, QStringList()))
        , mostrados(renglonesDe(documento))
    {
        vista->mostrar(mostrados);
    }
    ~Escritor() { nucleo().cerrar(documento); }
    Escritor(const Escritor &) = delete;
    Escritor &operator=(const Escritor &) = delete;

    VistaGuion *vista;
    int documento;
    QList<Renglon> mostrados;
    // Updates made but not handed on yet.
    QStringList pendientes;
    // The first update its own edits made that writes something (one that only deletes names
    // no writer): it names the writer's number.
    std::optional<QString> primera;
    // Its hand-backs go as a caller's that has only lines (a command, suggestion mode): the edits
    // are the lines compared with those it was last shown, as the session compares them.
    bool soloLineas = false;

    void escribir(const QString &texto)
    {
        vista->setFocus();
        escribirEn(vista->viewport(), texto);
    }

    // Hands the typing back to its document: its updates, earlier ones first.
    QStringList entregar()
    {
        const QList<Renglon> leidas = vista->leerRenglones(mostrados);
        const ZonasEditadas zonas = vista->tomarZonasEditadas();
        const EdicionesTexto deLaVista = vista->tomarEdiciones();
        const EdicionesTexto ediciones
            = soloLineas ? EdicionesTexto::entre(mostrados, leidas) : deLaVista;
        const std::optional<QString> actualizacion = nucleo().editar(
            documento, registros(leidas), soloLineas ? ZonasEditadas() : zonas, ediciones.json());
        vista->editado = false;
        mostrados = leidas;
        if (actualizacion && !primera) {
            // An update's first number counts the writers whose structs it holds.
            const QByteArray bytes = QByteArray::fromBase64(actualizacion->toLatin1());
            if (!bytes.isEmpty() && bytes.at(0) != 0)
                primera = actualizacion;
        }
        QStringList actualizaciones = std::exchange(pendientes, {});
        if (actualizacion)
            actualizaciones.append(*actualizacion);
        return actualizaciones;
    }

    // The same, the updates going to `otro`, whose view shows the merged lines.
    void entregarA(Escritor &otro)
    {
        for (const QString &actualizacion : entregar())
            otro.recibir(actualizacion);
    }

    // Steps in its view: "@p:c" puts the caret at column c of paragraph p (-1 is its end),
    // "sel:p:a:b" selects columns a to b of paragraph p, "sel:p:a:q:b" from column a of paragraph
    // p to column b of paragraph q, "<Enter>", "<Backspace>", "<Delete>", "<Ctrl+X>" and
    // "<Ctrl+V>" press those keys, "<portapapeles:texto>" puts the text on the clipboard ("\n" a
    // line break), "<Cortar>", "<Copiar>" and "<Pegar>" do what the Edit menu's commands do,
    // "<Deshacer>" and "<Rehacer>" hand the typing back and take back or bring again the writer's
    // last step, as the editor's Ctrl+Z and Ctrl+Shift+Z do, "Todo:a:b" replaces every "a" with
    // "b" as the find bar's "Todo" does, "mover:p:q" moves paragraph p to the place of paragraph q
    // as one edit that keeps the line (another client reordering lines); anything else is typed.
    void hacer(const QStringList &pasos)
    {
        for (const QString &paso : pasos) {
            const QStringList partes = paso.split(u':');
            if (partes.size() == 4 && partes.at(0) == QLatin1String("sel")) {
                vista->ponerCursor(seleccionEn(
                    *vista, {partes.at(1).toInt(), partes.at(2).toInt(), partes.at(3).toInt()}));
            } else if (partes.size() == 5 && partes.at(0) == QLatin1String("sel")) {
                QTextCursor cursor = cursorEn(*vista, partes.at(1).toInt(), partes.at(2).toInt());
                cursor.setPosition(
                    cursorEn(*vista, partes.at(3).toInt(), partes.at(4).toInt()).position(),
                    QTextCursor::KeepAnchor);
                vista->ponerCursor(cursor);
            } else if (paso.startsWith(QLatin1String("<portapapeles:"))) {
                QApplication::clipboard()->setText(
                    paso.mid(14).chopped(1).replace(QLatin1String("\\n"), QLatin1String("\n")));
            } else if (paso == QLatin1String("<Delete>")) {
                vista->setFocus();
                QTest::keyClick(vista->viewport(), Qt::Key_Delete);
            } else if (paso == QLatin1String("<Ctrl+X>") || paso == QLatin1String("<Ctrl+V>")) {
                vista->setFocus();
                QTest::keyClick(vista->viewport(), paso.at(6) == u'X' ? Qt::Key_X : Qt::Key_V,
                                Qt::ControlModifier);
            } else if (paso == QLatin1String("<Cortar>")) {
                vista->cortar();
            } else if (paso == QLatin1String("<Copiar>")) {
                vista->copiar();
            } else if (paso == QLatin1String("<Pegar>")) {
                vista->pegar();
            } else if (paso == QLatin1String("<Deshacer>") || paso == QLatin1String("<Rehacer>")) {
                pendientes = entregar();
                const std::optional<QString> hecha = paso == QLatin1String("<Deshacer>")
                    ? nucleo().deshacer(documento)
                    : nucleo().rehacer(documento);
                if (hecha)
                    pendientes.append(*hecha);
                mostrados = renglonesDe(documento);
                vista->mostrar(mostrados);
            } else if (paso.startsWith(u'@')) {
                vista->ponerCursor(
                    cursorEn(*vista, partes.at(0).mid(1).toInt(), partes.at(1).toInt()));
            } else if (paso == QLatin1String("<Enter>")) {
                vista->setFocus();
                QTest::keyClick(vista->viewport(), Qt::Key_Return);
            } else if (paso == QLatin1String("<Backspace>")) {
                vista->setFocus();
                QTest::keyClick(vista->viewport(), Qt::Key_Backspace);
            } else if (partes.size() == 3 && partes.at(0) == QLatin1String("Todo")) {
                QList<VistaGuion::Rango> rangos;
                const QString texto = vista->documento()->toPlainText();
                for (qsizetype i = texto.indexOf(partes.at(1)); i >= 0;
                     i = texto.indexOf(partes.at(1), i + partes.at(1).size()))
                    rangos.append({int(i), int(partes.at(1).size())});
                QVERIFY(vista->reemplazar(rangos, partes.at(2)));
            } else if (partes.size() == 3 && partes.at(0) == QLatin1String("mover")) {
                pendientes = entregar();
                QList<Renglon> lineas = mostrados;
                lineas.move(partes.at(1).toInt(), partes.at(2).toInt());
                const std::optional<QString> movida
                    = nucleo().editar(documento, registros(lineas), {});
                QVERIFY(movida);
                pendientes.append(*movida);
                mostrados = renglonesDe(documento);
                QCOMPARE(EntornoSesion::textos(mostrados), EntornoSesion::textos(lineas));
                vista->mostrar(mostrados);
            } else {
                escribir(paso);
            }
        }
    }

    void recibir(const QString &actualizacion)
    {
        nucleo().aplicar(documento, remota(actualizacion));
        mostrados = renglonesDe(documento);
        vista->mostrar(mostrados);
    }
};

// Two writers side by side in one active window, on a script of a heading and `lineas`.
struct Pareja
{
    QWidget ventana;
    std::unique_ptr<Escritor> ana;
    std::unique_ptr<Escritor> beto;

    explicit Pareja(const QString &linea)
        : Pareja(QStringList {linea})
    { }
    explicit Pareja(const QStringList &lineas)
    {
        QJsonArray elementos {
            QJsonObject {{"id", "t"}, {"tipo", "scene_heading"}, {"texto", "INT. CASA - NOCHE"}}};
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            elementos.append(QJsonObject {{"id", QStringLiteral("l%1").arg(i + 1)},
                                          {"tipo", "action"},
                                          {"texto", lineas.at(i)}});
        }
        const QString estado = nucleo().semilla(compacto(elementos), "[]");
        ana = std::make_unique<Escritor>(estado, &ventana);
        beto = std::make_unique<Escritor>(estado, &ventana);
        auto *fila = new QHBoxLayout(&ventana);
        fila->addWidget(ana->vista);
        fila->addWidget(beto->vista);
        ventana.resize(1600, 700);
        ventana.show();
        ventana.activateWindow();
    }
};

// The other writer, in a window of its own on a copy of a session's document.
struct OtraVentana
{
    QWidget ventana;
    Escritor beto;

    explicit OtraVentana(SesionGuion &sesion)
        : beto(nucleo().estado(*sesion.documento()), &ventana)
    {
        (new QHBoxLayout(&ventana))->addWidget(beto.vista);
        ventana.resize(900, 700);
        ventana.show();
        ventana.activateWindow();
    }
};

} // namespace DosEscritores
