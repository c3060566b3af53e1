// What the consultant takes from the editor's selection: the passage of script lines it covers,
// and the text menu's items that hand it over.

#include "ControlEditor.h"

#include "comun/Grafemas.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include <QAction>
#include <QJsonArray>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

constexpr qsizetype largoPregunta = 6000;

const QString encabezado = QStringLiteral("scene_heading");

bool esSalto(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

QString sinSaltosEnLosBordes(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && esSalto(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && esSalto(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

QJsonObject registro(const Renglon &renglon)
{
    return {{QStringLiteral("id"), renglon.id},
            {QStringLiteral("tipo"), renglon.tipo},
            {QStringLiteral("texto"), renglon.texto()}};
}

const Renglon *primero(const QList<Renglon> &renglones, const QString &id)
{
    const auto linea = std::find_if(renglones.cbegin(), renglones.cend(),
                                    [&id](const Renglon &r) { return r.id == id; });
    return linea == renglones.cend() ? nullptr : &*linea;
}

} // namespace

std::optional<QJsonObject> ControlEditor::pasajeDeSeleccion()
{
    // A selection of at least one character, within the text.
    const auto elegida = [this]() -> std::optional<QTextCursor> {
        if (!vista || !sesion || !vista->documento())
            return std::nullopt;
        const QTextCursor cursor = vista->cursor();
        const int largoTexto = vista->documento()->characterCount() - 1;
        if (cursor.selectionEnd() - cursor.selectionStart() < 1 || cursor.selectionStart() < 0
            || cursor.selectionEnd() > largoTexto)
            return std::nullopt;
        return cursor;
    };
    if (!elegida())
        return std::nullopt;
    // The session's lines must match what is on screen before they are read; handing the text
    // over may end the session, or leave another selection behind.
    sesion->vaciarEditorSiHay();
    const std::optional<QTextCursor> cursor = elegida();
    if (!cursor)
        return std::nullopt;
    const QTextDocument *documento = vista->documento();
    const QTextCursor &seleccion = *cursor;
    const int desde = seleccion.selectionStart();
    const int hasta = seleccion.selectionEnd();

    // The lines the selection touches, each once, in the text's order; a paragraph whose line
    // break alone ends the selection is not part of it.
    QStringList ids;
    for (QTextBlock bloque = documento->findBlock(desde);
         bloque.isValid() && bloque.position() < hasta; bloque = bloque.next()) {
        const QString id = EstiloGuion::textoDe(bloque.blockFormat(), EstiloGuion::renglonId);
        if (!id.isEmpty() && (ids.isEmpty() || ids.last() != id))
            ids.append(id);
    }
    const QList<Renglon> &renglones = sesion->renglones();
    QList<Renglon> lineas;
    for (const QString &id : std::as_const(ids)) {
        const Renglon *linea = primero(renglones, id);
        if (linea && linea->resto.value(u"omitida") != QJsonValue(true))
            lineas.append(*linea);
    }
    if (lineas.isEmpty())
        return std::nullopt;
    // A passage never spans a scene heading, though one heading alone may be a passage.
    if (lineas.size() > 1 && std::any_of(lineas.cbegin(), lineas.cend(), [](const Renglon &r) {
            return r.tipo == encabezado;
        }))
        return std::nullopt;

    const auto primera = std::find_if(renglones.cbegin(), renglones.cend(),
                                      [&](const Renglon &r) { return r.id == lineas.first().id; });
    if (primera == renglones.cend())
        return std::nullopt;
    QJsonValue escenaId(QJsonValue::Null);
    for (auto linea = primera;; --linea) {
        if (linea->tipo == encabezado) {
            escenaId = linea->id;
            break;
        }
        if (linea == renglones.cbegin())
            break;
    }

    QJsonObject pasaje {{QStringLiteral("escenaId"), escenaId},
                        {QStringLiteral("parcial"), QJsonValue(QJsonValue::Null)}};
    if (lineas.size() > 1) {
        QJsonArray registros;
        for (const Renglon &linea : std::as_const(lineas))
            registros.append(registro(linea));
        pasaje.insert(QStringLiteral("renglones"), registros);
        return pasaje;
    }

    // One line: where in its text the selection lies, in UTF-16 units.
    const Renglon &linea = lineas.first();
    int inicioParrafo = desde;
    for (QTextBlock bloque = documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        if (EstiloGuion::textoDe(bloque.blockFormat(), EstiloGuion::renglonId) == linea.id) {
            inicioParrafo = bloque.position();
            break;
        }
    }
    // A selection that starts in a line left out of the passage (an omitted scene, whose text the
    // view hides) starts, for the passage, where its line does.
    const qsizetype desplazamiento = std::max(desde, inicioParrafo) - inicioParrafo;
    const QString elegido = sinSaltosEnLosBordes(seleccion.selection().toPlainText());
    if (elegido.trimmed().isEmpty())
        return std::nullopt;
    // The view shows the session's lines as they are (its pending text was handed in above), so
    // the selection stands where the view shows it.
    const QString texto = linea.texto();
    if (desplazamiento < 0 || desplazamiento + elegido.size() > texto.size()
        || QStringView(texto).mid(desplazamiento, elegido.size()) != elegido)
        return std::nullopt;
    const qsizetype posicion = desplazamiento;
    const qsizetype fin = posicion + elegido.size();
    if (posicion >= 1 || fin < texto.size())
        pasaje.insert(
            QStringLiteral("parcial"),
            QJsonObject {{QStringLiteral("desde"), posicion}, {QStringLiteral("hasta"), fin}});
    pasaje.insert(QStringLiteral("renglones"), QJsonArray {registro(linea)});
    return pasaje;
}

QList<QAction *> ControlEditor::accionesConsultor(const QString &seleccion, bool editable,
                                                  QMenu *menu)
{
    const QString noEsta = tr("El Corvalis no forma parte de esta versión todavía.");
    QPointer<ControlEditor> yo(this);
    QList<QAction *> acciones;
    // The consultant reads cloud scripts only: a local one never leaves the machine.
    if (sesion && sesion->esLocal())
        return acciones;
    auto *preguntar = new QAction(tr("Preguntar al Corvalis"), menu);
    const QString texto = Grafemas::primeros(seleccion, largoPregunta);
    const std::optional<QString> escena = escenaDelCursor();
    const bool pregunta = escuchado(&ControlEditor::preguntaCorvalisPedida);
    preguntar->setEnabled(pregunta);
    if (!pregunta)
        preguntar->setToolTip(noEsta);
    connect(preguntar, &QAction::triggered, this, [yo, texto, escena] {
        if (yo)
            Q_EMIT yo->preguntaCorvalisPedida(texto, escena);
    });
    acciones.append(preguntar);

    if (!editable)
        return acciones;
    const std::optional<QJsonObject> pasaje = pasajeDeSeleccion();
    if (!pasaje)
        return acciones;
    // The consultant's name is shown as it is, in every language.
    auto *corvalis = new QMenu(QStringLiteral("Corvalis"), menu);
    corvalis->setToolTipsVisible(true);
    const std::pair<const char *, const char *> modos[] = {
        {QT_TR_NOOP("Reescribir"), "reescribir"},
        {QT_TR_NOOP("Desarrollar"), "desarrollar"},
        {QT_TR_NOOP("Condensar"), "condensar"},
    };
    for (const auto &[titulo, clave] : modos) {
        QAction *accion = corvalis->addAction(tr(titulo));
        const QString modo = QString::fromLatin1(clave);
        const bool reescritura = escuchado(&ControlEditor::reescrituraCorvalisPedida);
        accion->setEnabled(reescritura);
        if (!reescritura)
            accion->setToolTip(noEsta);
        connect(accion, &QAction::triggered, this, [yo, modo, pasaje] {
            if (yo)
                Q_EMIT yo->reescrituraCorvalisPedida(modo, *pasaje);
        });
    }
    acciones.append(corvalis->menuAction());
    return acciones;
}

void ControlEditor::reescribirCorvalis(const QString &modo, const QJsonObject &pasaje)
{
    if (Corvalis *cv = corvalis())
        cv->reescribir(modo, pasaje);
}
