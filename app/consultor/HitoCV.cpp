/*
 * Shows a structure milestone as a card: its proposed texts, its moments, and the buttons that
 * store them. The proposal is read once, in the constructor; afterwards `mostrar` follows the
 * consultant's record to decide which buttons the options get and which rows appear. An option's
 * button opens the one shared editor through `editar`, and `m_editando` then holds the destination
 * and the current text until `cancelar` clears it. `guardar` hands a copy of that edit to a
 * coroutine, which closes the editor only after a successful save. The card can be destroyed while
 * a save is waiting, so the coroutines hold it and the consultant through `QPointer`.
 */
#include "HitoCV.h"

#include "EstiloCV.h"
#include "MomentosCV.h"
#include "comun/Grafemas.h"
#include "sesion/Corvalis.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One proposed text on a rounded grey ground, its button under it at the trailing edge.
class BloqueOpcion : public QWidget
{
public:
    // `boton` may be null, for an option that can only be read; otherwise the layout gives it this
    // block as its parent.
    BloqueOpcion(const QString &texto, QWidget *boton)
    {
        setObjectName(u"opcion"_s);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *columna = new QVBoxLayout(this);
        columna->setContentsMargins(10, 6, 10, 6);
        columna->setSpacing(4);
        auto *etiqueta = new QLabel(texto);
        etiqueta->setObjectName(u"texto"_s);
        // Left to itself, QLabel would guess the format and could render a text such as
        // "<b>no</b>" as markup instead of showing it as written.
        etiqueta->setTextFormat(Qt::PlainText);
        etiqueta->setWordWrap(true);
        etiqueta->setTextInteractionFlags(Qt::TextSelectableByMouse);
        etiqueta->setFont(EstiloCV::sistema(13));
        QPalette colores = etiqueta->palette();
        colores.setColor(QPalette::WindowText, EstiloCV::gris800);
        etiqueta->setPalette(colores);
        columna->addWidget(etiqueta);
        if (boton)
            columna->addWidget(boton, 0, Qt::AlignTrailing);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(EstiloCV::gris50);
        pintor.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// A row of flexible space and one button.
QWidget *filaCon(QWidget *boton, const QString &nombre)
{
    // The button gets a widget around it so that `mostrar` can show or hide the row as a whole.
    auto *fila = new QWidget;
    fila->setObjectName(nombre);
    fila->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addStretch();
    disposicion->addWidget(boton);
    return fila;
}

// Entries that are not texts are skipped one by one, and a value that is not an array gives an
// empty list, so the card then shows no options.
QStringList textosDe(const QJsonValue &valor)
{
    QStringList lista;
    for (const QJsonValue &uno : valor.toArray()) {
        if (uno.isString())
            lista.append(uno.toString());
    }
    return lista;
}

// The moments of the milestone: a list holding anything but records holds none.
QList<QJsonObject> momentosDe(const QJsonValue &valor)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &uno : valor.toArray()) {
        // A partial list would be saved as if it were complete. Three records and one text
        // therefore give no moments at all, which also hides the moments box and both save rows.
        if (!uno.isObject())
            return {};
        lista.append(uno.toObject());
    }
    return lista;
}

// The parameters are taken by value because they must outlive the caller while the coroutine is
// suspended. The steps run in order: save to the sheet, close the editor, resolve the proposal. A
// failed save stops before the last two, so the card and its text stay.
QCoro::Task<> guardarEnLaFicha(QPointer<Corvalis> cv, QPointer<HitoCV> tarjeta,
                               std::function<void()> cerrar, QJsonObject mensaje, QString destino,
                               QString valor)
{
    if (!cv)
        co_return;
    const bool guardado = co_await cv->guardarFicha(destino, valor);
    if (!guardado || !cv)
        co_return;
    // Only closing the editor depends on the card. If the card went away during the save, the
    // value is in the sheet all the same and the proposal is still resolved below.
    if (tarjeta)
        cerrar();
    co_await cv->resolver(mensaje, u"hito"_s);
}

// Stores one edited text under the milestone's type. The empty last argument is the list of
// moments; the episodes button makes the opposite call, with an empty text and the moments. There
// is no resolving step here, unlike with the sheet: the message goes along in the save itself.
QCoro::Task<> guardarEnLaBiblia(QPointer<Corvalis> cv, QPointer<HitoCV> tarjeta,
                                std::function<void()> cerrar, QJsonObject mensaje, QString tipo,
                                QString valor)
{
    if (!cv)
        co_return;
    const bool guardado = co_await cv->guardarEnBiblia(mensaje, tipo, valor, {});
    if (guardado && tarjeta)
        cerrar();
}

} // namespace

HitoCV::HitoCV(Corvalis &cv, const QJsonObject &mensaje, const QJsonObject &hito, QWidget *padre)
    : TarjetaCV(EstiloCV::gris200, Qt::white, padre)
    , m_cv(&cv)
    , m_mensaje(mensaje)
    , m_opciones(textosDe(hito.value(u"opciones")))
    , m_momentos(momentosDe(hito.value(u"momentos")))
{
    setObjectName(u"hito"_s);
    const QJsonValue tipo = hito.value(u"tipo");
    // A type that is not text becomes "", which matches no rule in `mostrar`: the options are
    // shown without buttons and both save rows stay hidden.
    m_tipo = tipo.isString() ? tipo.toString() : QString();

    auto *contenido = new QWidget;
    contenido->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    agregar(contenido);

    // 1. The title.
    auto *titulo = new QLabel(nombre(m_tipo));
    titulo->setObjectName(u"titulo"_s);
    QPalette gris = titulo->palette();
    gris.setColor(QPalette::WindowText, EstiloCV::gris500);
    titulo->setPalette(gris);
    columna->addWidget(titulo);

    // 2. The options, made again when the record changes what they offer.
    m_bloques = new QVBoxLayout;
    m_bloques->setSpacing(6);
    columna->addLayout(m_bloques);

    // 3. The editor.
    m_editor = new QWidget;
    m_editor->setObjectName(u"editor"_s);
    auto *edicion = new QVBoxLayout(m_editor);
    edicion->setContentsMargins(0, 0, 0, 0);
    m_campo = new QPlainTextEdit;
    m_campo->setObjectName(u"campo"_s);
    m_campo->setFont(EstiloCV::sistema(13));
    // `editar` relies on this connection too: filling the field is what puts the text into
    // `m_editando` and sets the height.
    connect(m_campo, &QPlainTextEdit::textChanged, this, &HitoCV::cambioEnElCampo);
    edicion->addWidget(m_campo);
    auto *botones = new QHBoxLayout;
    botones->setSpacing(12);
    botones->addStretch();
    auto *cancelar = new BotonTexto(tr("Cancelar"), EstiloCV::gris500);
    cancelar->setObjectName(u"cancelar"_s);
    connect(cancelar, &QAbstractButton::clicked, this, &HitoCV::cancelar);
    botones->addWidget(cancelar, 0, Qt::AlignVCenter);
    // Without a label yet, because it depends on the destination; `editar` sets it before the
    // editor is shown.
    m_guardar = new BotonAmbar(QString());
    m_guardar->setObjectName(u"guardar"_s);
    connect(m_guardar, &QAbstractButton::clicked, this, &HitoCV::guardar);
    botones->addWidget(m_guardar, 0, Qt::AlignVCenter);
    edicion->addLayout(botones);
    m_editor->hide();
    columna->addWidget(m_editor);

    // 4. The moments.
    m_momentosCaja = new QWidget;
    m_momentosCaja->setObjectName(u"momentos"_s);
    auto *momentos = new QVBoxLayout(m_momentosCaja);
    momentos->setContentsMargins(0, 0, 0, 0);
    if (!m_momentos.isEmpty()) {
        QJsonArray lista;
        for (const QJsonObject &momento : std::as_const(m_momentos))
            lista.append(momento);
        momentos->addWidget(new MomentosCV(lista));
    }
    m_momentosCaja->setVisible(!m_momentos.isEmpty());
    columna->addWidget(m_momentosCaja);

    // 5-6. The episodes and the outline rows.
    m_episodios = new BotonAmbar(tr("Guardar en la Biblia"));
    m_episodios->setObjectName(u"guardarEpisodios"_s);
    // The moments go as they were proposed, without passing through the editor, so `m_editando`
    // plays no part here.
    connect(m_episodios, &QAbstractButton::clicked, this, [this] {
        if (m_cv)
            m_cv->guardarEnBiblia(m_mensaje, m_tipo, QString(), m_momentos);
    });
    m_filaEpisodios = filaCon(m_episodios, u"filaEpisodios"_s);
    columna->addWidget(m_filaEpisodios);
    m_brivane = new BotonAmbar(tr("Enviar al Brivane"));
    m_brivane->setObjectName(u"enviarBrivane"_s);
    connect(m_brivane, &QAbstractButton::clicked, this, [this] {
        if (m_cv)
            m_cv->crearBrivane(m_mensaje, m_momentos, QString(), u"hito"_s, true);
    });
    m_filaBrivane = filaCon(m_brivane, u"filaBrivane"_s);
    columna->addWidget(m_filaBrivane);

    // The signals report later changes only, so both methods are also called once by hand to give
    // the card its first state.
    connect(&cv, &Corvalis::cvCambiado, this, &HitoCV::mostrar);
    connect(&cv, &Corvalis::enviandoCambiado, this, &HitoCV::habilitar);
    mostrar();
    habilitar();
}

// Gives the title for a type. The comparisons use the untranslated key, and `m_tipo` keeps that
// key for the rules and the saves. An unlisted type is its own title: "tratamiento" would appear
// as "tratamiento".
QString HitoCV::nombre(const QString &tipo)
{
    if (tipo == u"loglines")
        return tr("Loglines");
    if (tipo == u"sinopsis")
        return tr("Sinopsis");
    if (tipo == u"escaleta")
        return tr("Escaleta");
    if (tipo == u"premisa")
        return tr("Premisa y motor de la serie");
    if (tipo == u"arco")
        return tr("Arco de temporada");
    if (tipo == u"episodios")
        return tr("Episodios");
    if (tipo == u"piloto")
        return tr("Piloto");
    return tipo;
}

void HitoCV::mostrar()
{
    if (!m_cv)
        return;
    const std::optional<QJsonObject> registro = m_cv->cv.value();
    const bool serie = registro && registro->value(u"serie").isObject();
    // Only the JSON boolean true counts; a 1 or the text "true" leaves the outline row hidden.
    const bool brivane = registro && registro->value(u"brivane") == QJsonValue(true);
    // Every load of the record comes here: the options are made again only when they change.
    if (m_hechoPara == std::pair(serie, brivane))
        return;
    m_hechoPara = std::pair(serie, brivane);

    // `takeAt` hands over the layout item but deleting it does not delete its widget, so each is
    // disposed of separately. The widget leaves the card at once and is deleted from the event
    // loop, in case a handler of its button is still running. The editor is outside this layout,
    // so an edit in progress survives the remake.
    while (QLayoutItem *item = m_bloques->takeAt(0)) {
        if (QWidget *bloque = item->widget()) {
            bloque->setParent(nullptr);
            bloque->deleteLater();
        }
        delete item;
    }
    for (const QString &opcion : std::as_const(m_opciones)) {
        // The rules in their order: the bible for a series' premise or arc, the sheet for a
        // logline or a synopsis, else nothing to do with it.
        QString destino;
        // Example: "premisa" in a series gets the bible's button, but without a series it matches
        // no branch, `destino` stays empty and the text can only be read. "loglines" goes to the
        // sheet either way.
        QString etiqueta;
        if (serie && (m_tipo == u"premisa" || m_tipo == u"arco")) {
            destino = u"biblia"_s;
            etiqueta = tr("Editar y guardar en la Biblia");
        } else if (m_tipo == u"loglines") {
            destino = u"logline"_s;
            etiqueta = tr("Elegir y editar");
        } else if (m_tipo == u"sinopsis") {
            destino = u"sinopsis"_s;
            etiqueta = tr("Editar y guardar");
        }
        BotonTexto *boton = nullptr;
        if (!destino.isEmpty()) {
            boton = new BotonTexto(etiqueta, EstiloCV::ambar700);
            boton->setObjectName(u"elegir"_s);
            // Destination and text are captured by value, since both variables end with this turn
            // of the loop.
            connect(boton, &QAbstractButton::clicked, this,
                    [this, destino, opcion] { editar(destino, opcion); });
        }
        m_bloques->addWidget(new BloqueOpcion(opcion, boton));
    }
    // Visibility is set in both directions, because the record can gain or lose either flag while
    // the card is open.
    m_filaEpisodios->setVisible(serie && m_tipo == u"episodios" && !m_momentos.isEmpty());
    m_filaBrivane->setVisible(brivane && m_tipo == u"escaleta" && !m_momentos.isEmpty());
}

void HitoCV::editar(const QString &destino, const QString &valor)
{
    // Another option's button replaces the edit in progress.
    m_editando = Edicion {destino, QString()};
    // Only "premisa" and "arco" lead to the bible, so there whatever is not an arc is the premise,
    // saved as the series' logline.
    m_guardar->setText(destino != u"biblia"    ? tr("Guardar en la ficha")
                           : m_tipo == u"arco" ? tr("Guardar como arco de la temporada")
                                               : tr("Guardar como logline de la serie"));
    // This runs `cambioEnElCampo` before returning, which is why `m_editando` is set first:
    // without it the slot would return early and leave the value empty and the height unadjusted.
    // A proposal over the limit is cut here as well.
    m_campo->setPlainText(valor);
    // The writer goes on from the end of the proposed text.
    m_campo->moveCursor(QTextCursor::End);
    m_editor->show();
    // The save button's state depends on the destination, which has just changed.
    habilitar();
    m_campo->setFocus();
}

// Also the way a successful save closes the editor. The field keeps its old text, which does no
// harm: the next `editar` replaces it.
void HitoCV::cancelar()
{
    m_editando.reset();
    m_editor->hide();
}

void HitoCV::cambioEnElCampo()
{
    // `m_poniendo` marks the slot's own `setPlainText` below, which emits `textChanged` again;
    // without an open edit there is nowhere to keep the text.
    if (m_poniendo || !m_editando)
        return;
    const int maximo = m_editando->destino == u"biblia" ? maximoBiblia : maximoFicha;
    QString texto = m_campo->toPlainText();
    if (Grafemas::contar(texto) > maximo) {
        // The beginning is kept and the excess dropped from the end, even when the writer typed in
        // the middle. Replacing the text resets the cursor, so it is moved to the end.
        texto = Grafemas::primeros(texto, maximo);
        m_poniendo = true;
        m_campo->setPlainText(texto);
        m_campo->moveCursor(QTextCursor::End);
        m_poniendo = false;
    }
    // `guardar` sends this copy and not the field, so it has to be taken after the cut.
    m_editando->valor = texto;
    ajustarAltura();
}

void HitoCV::ajustarAltura()
{
    // From 3 to 10 lines, as the text asks.
    const int linea = m_campo->fontMetrics().lineSpacing();
    int lineas = 0;
    // Counts lines as wrapped, not paragraphs: one paragraph over four lines adds 4. A block not
    // laid out yet may report 0 lines and counts as 1.
    for (QTextBlock bloque = m_campo->document()->begin(); bloque.isValid(); bloque = bloque.next())
        lineas += std::max(1, bloque.layout() ? bloque.layout()->lineCount() : 1);
    const int margen = 2 * (m_campo->frameWidth() + int(m_campo->document()->documentMargin()));
    // With 1 line the field is 3 tall, with 7 it is 7, and with 14 it stays at 10 and scrolls.
    // `margen` adds the frame and the document margin, above and below.
    m_campo->setFixedHeight(std::clamp(lineas, 3, 10) * linea + margen);
}

// While `enviando` is set, an edit bound for "biblia" cannot be saved, but one for "logline" can.
// With the consultant gone the buttons stay enabled, and their handlers do nothing.
void HitoCV::habilitar()
{
    const bool enviando = m_cv && m_cv->enviando;
    // The sheet's save has no guard: several may be on their way.
    m_guardar->setEnabled(!(enviando && m_editando && m_editando->destino == u"biblia"));
    m_episodios->setEnabled(!enviando);
    m_brivane->setEnabled(!enviando);
}

void HitoCV::guardar()
{
    if (!m_cv || !m_editando)
        return;
    QPointer<HitoCV> yo(this);
    // A copy, so that the text saved is the one at the click, whatever happens to `m_editando`
    // during the save.
    const Edicion edicion = *m_editando;
    // Closed only once it is saved: a failed save leaves the text to try again.
    const auto cerrar = [yo] {
        if (yo)
            yo->cancelar();
    };
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle, so this method can return while the save is still waiting.
    if (edicion.destino == u"biblia")
        guardarEnLaBiblia(m_cv, yo, cerrar, m_mensaje, m_tipo, edicion.valor);
    else
        guardarEnLaFicha(m_cv, yo, cerrar, m_mensaje, edicion.destino, edicion.valor);
}
