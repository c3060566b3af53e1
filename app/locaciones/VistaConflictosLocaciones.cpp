/*
 * Lets the user settle, field by field, conflicts between values changed offline and values
 * changed on the server. The store's conflicts are flattened into rows by filas(), and
 * construirTarjetas() turns each row into a card whose radio buttons add or remove the row's key
 * in m_mios. That set is the only record of the choices, so cards can be thrown away and rebuilt
 * whenever the store signals a change. On saving, elegidos() matches the set against the current
 * rows and guardar() awaits the store's answer, closing the dialog on success and showing the
 * message on failure.
 */
#include "locaciones/VistaConflictosLocaciones.h"

#include "almacen/Locaciones.h"
#include "almacen/LocacionesSinConexion.h"
#include "locaciones/EstiloLocacion.h"
#include "servicio/ClienteAPI.h"
#include "sesion/SesionGuion.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

using EstiloLocacion::conOpacidad;
using EstiloLocacion::escalada;

namespace {

// A card's frame: a 1-point outline in the text colour at 12 %, corners of radius 10.
class Tarjeta : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        // The half-pixel inset keeps the whole 1-point outline inside the widget; on the bare
        // rectangle, half of the line would be clipped.
        forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        pintor.setPen(QPen(conOpacidad(palette().color(QPalette::WindowText), 0.12), 1));
        pintor.drawPath(forma);
    }
};

// A button's text as written: an "&" is no shortcut.
QString literal(QString texto)
{
    return texto.replace(u'&', QStringLiteral("&&"));
}

// Tells a missing key from one that holds null: {"tuyo": null} gives a null value, {} gives
// nullopt.
std::optional<QJsonValue> presenteConflictos(const QJsonObject &objeto, const QString &clave)
{
    const auto it = objeto.constFind(clave);
    if (it == objeto.constEnd())
        return std::nullopt;
    return it.value();
}

} // namespace

QString VistaConflictosLocaciones::Fila::clave() const
{
    // An entry without a readable key gets the empty string, so it still forms a row.
    return Locaciones::texto(conflicto.value(u"clave")).value_or(QString());
}

QString VistaConflictosLocaciones::Fila::llave() const
{
    // Location 12 and field "acceso" give "12:acceso". The number holds no colon, so the first
    // colon ends it even if the field's key has one too.
    return QString::number(locacion) + u':' + clave();
}

VistaConflictosLocaciones::VistaConflictosLocaciones(LocacionesSinConexion *almacen,
                                                     QHash<qint64, QString> nombres,
                                                     QWidget *parent)
    : QDialog(parent)
    , m_almacen(almacen)
    , m_nombres(std::move(nombres))
{
    setObjectName(QStringLiteral("conflictosLocaciones"));
    setWindowTitle(tr("Cambios que chocaron"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(520, 480);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    auto *titulo = new QLabel(tr("Cambios que chocaron"), this);
    titulo->setObjectName(QStringLiteral("encabezado"));
    titulo->setFont(escalada(titulo->font(), 1.0, QFont::DemiBold));
    columna->addWidget(titulo);

    QLabel *explicacion = EstiloLocacion::rotulo(
        tr("Mientras no tenías conexión, alguien más cambió lo mismo (en el Traziva o en "
           "Locaciones). Elige con qué quedarte."),
        0.95, this);
    explicacion->setObjectName(QStringLiteral("explicacion"));
    explicacion->setWordWrap(true);
    columna->addWidget(explicacion);

    auto *desplazable = new QScrollArea(this);
    desplazable->setObjectName(QStringLiteral("tarjetas"));
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *lista = new QWidget(desplazable);
    m_tarjetas = new QVBoxLayout(lista);
    m_tarjetas->setContentsMargins(0, 0, 0, 0);
    m_tarjetas->setSpacing(10);
    // This stretch stays the last item of the layout and pushes the cards to the top.
    // construirTarjetas() counts on it being there.
    m_tarjetas->addStretch(1);
    desplazable->setWidget(lista);
    columna->addWidget(desplazable, 1);

    m_etiquetaError = new QLabel(this);
    m_etiquetaError->setObjectName(QStringLiteral("error"));
    // The text comes from an exception, so it is shown as written and not read as markup.
    m_etiquetaError->setTextFormat(Qt::PlainText);
    m_etiquetaError->setWordWrap(true);
    m_etiquetaError->setFont(escalada(m_etiquetaError->font(), 0.85));
    QPalette paleta = m_etiquetaError->palette();
    paleta.setColor(QPalette::WindowText, QColor(255, 59, 48));
    m_etiquetaError->setPalette(paleta);
    m_etiquetaError->hide();
    columna->addWidget(m_etiquetaError);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    auto *cancelar = new QPushButton(tr("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // Push buttons in a dialog are auto-default: with focus here, Return would cancel instead of
    // pressing "Guardar".
    cancelar->setAutoDefault(false);
    // Escape rejects the dialog too: the store and its conflicts stay as they are.
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(cancelar);
    auto *aceptar = new QPushButton(tr("Guardar"), this);
    aceptar->setObjectName(QStringLiteral("guardar"));
    aceptar->setDefault(true);
    // The buttons stay enabled while a save runs, as a second press is a new try.
    connect(aceptar, &QPushButton::clicked, this, [this] { guardar(); });
    botones->addWidget(aceptar);
    columna->addLayout(botones);

    // Labels come from the store's groups and cards from its conflicts, so either signal rebuilds
    // the list. The signals report later changes; the first set of cards needs the direct call
    // below.
    if (m_almacen) {
        connect(m_almacen, &LocacionesSinConexion::conflictosCambiados, this,
                &VistaConflictosLocaciones::construirTarjetas);
        connect(m_almacen, &LocacionesSinConexion::copiaCambiada, this,
                &VistaConflictosLocaciones::construirTarjetas);
    }
    construirTarjetas();
}

QString VistaConflictosLocaciones::etiqueta(const QString &clave) const
{
    if (!m_almacen)
        return clave;
    for (const QJsonObject &grupo : m_almacen->grupos()) {
        for (const QJsonValue &campo : grupo.value(u"campos").toArray()) {
            const QJsonObject definicion = campo.toObject();
            // A definition without a readable key compares unequal even to an empty `clave`, so it
            // is skipped.
            if (Locaciones::texto(definicion.value(u"clave")) != clave)
                continue;
            // The first definition with the key decides: if it has no label, the key is returned
            // and the search does not go on.
            return Locaciones::texto(definicion.value(u"etiqueta")).value_or(clave);
        }
    }
    return clave;
}

QString VistaConflictosLocaciones::mostrar(const std::optional<QJsonValue> &valor)
{
    if (!valor || valor->isNull() || valor->isUndefined()
        || (valor->isString() && valor->toString().isEmpty()))
        return tr("(vacío)");
    switch (valor->type()) {
    case QJsonValue::Bool:
        return valor->toBool() ? tr("Sí") : tr("No");
    case QJsonValue::String:
        return valor->toString();
    case QJsonValue::Double:
        // Whole numbers are tried first because the 'g' format may switch to an exponent for large
        // ones.
        if (const std::optional<qint64> entero = Locaciones::entero(*valor))
            return QString::number(*entero);
        return QString::number(valor->toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(valor->toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(valor->toObject()).toJson(QJsonDocument::Compact));
    // Both were answered before the switch; they are listed so that it names every JSON type.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return tr("(vacío)");
}

QList<VistaConflictosLocaciones::Fila> VistaConflictosLocaciones::filas() const
{
    QList<Fila> lista;
    // m_almacen becomes null if the store is destroyed while the dialog is open; the dialog then
    // has no rows, so no cards and nothing to send.
    if (!m_almacen)
        return lista;
    for (const QJsonObject &registro : m_almacen->conflictos()) {
        const qint64 locacion = Locaciones::entero(registro.value(u"locacion")).value_or(0);
        // One record holds the conflicts of one location: a record with three entries gives three
        // rows that share its number.
        for (const QJsonValue &conflicto : registro.value(u"conflictos").toArray())
            lista.append(Fila {locacion, conflicto.toObject()});
    }
    return lista;
}

QMap<qint64, QJsonObject> VistaConflictosLocaciones::elegidos() const
{
    // Walks the current rows, not m_mios, so a choice whose conflict has gone stays in the set but
    // is not sent. With rows 7:a, 12:a and 12:b and the choices 7:a and 12:b, the result is {7:
    // {a}, 12: {b}}.
    QMap<qint64, QJsonObject> elegidos;
    for (const Fila &fila : filas()) {
        if (!m_mios.contains(fila.llave()))
            continue;
        // A kept value the store never had is sent as null.
        elegidos[fila.locacion].insert(
            fila.clave(),
            presenteConflictos(fila.conflicto, QStringLiteral("tuyo")).value_or(QJsonValue()));
    }
    return elegidos;
}

void VistaConflictosLocaciones::construirTarjetas()
{
    // Empties the layout down to its final stretch. takeAt() hands over the layout item but not
    // the widget, so each is disposed of on its own.
    while (m_tarjetas->count() > 1) {
        QLayoutItem *elemento = m_tarjetas->takeAt(0);
        if (QWidget *widget = elemento->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            // Deletion waits for the event loop, as the rebuild may have been set off while one of
            // the card's own events is being handled. Taking it out of its parent removes it from
            // the list at once.
            widget->deleteLater();
        }
        delete elemento;
    }
    QWidget *lista = m_tarjetas->parentWidget();
    for (const Fila &fila : filas()) {
        auto *tarjeta = new Tarjeta(lista);
        tarjeta->setObjectName(QStringLiteral("tarjeta"));
        tarjeta->setProperty("llave", fila.llave());
        auto *columna = new QVBoxLayout(tarjeta);
        columna->setContentsMargins(10, 10, 10, 10);
        columna->setSpacing(4);

        const QString nombre
            = m_nombres.contains(fila.locacion) ? m_nombres.value(fila.locacion) : tr("Locación");
        auto *titulo = new QLabel(tarjeta);
        titulo->setObjectName(QStringLiteral("titulo"));
        // Location names and field labels are data, so any markup in them is shown as plain
        // characters.
        titulo->setTextFormat(Qt::PlainText);
        titulo->setText(nombre + QStringLiteral(" · ") + etiqueta(fila.clave()));
        titulo->setFont(escalada(titulo->font(), 0.95, QFont::DemiBold));
        columna->addWidget(titulo);

        // Makes the two buttons exclusive within their card; as a child of the card, the group is
        // deleted with it.
        auto *grupo = new QButtonGroup(tarjeta);
        // Values may contain "&", which a radio button would take as a shortcut mark: "A&B" is
        // passed as "A&&B" and appears as "A&B".
        auto *servidor = new QRadioButton(
            literal(tr("Lo del servidor:") + u' '
                    + mostrar(presenteConflictos(fila.conflicto, QStringLiteral("servidor")))),
            tarjeta);
        servidor->setObjectName(QStringLiteral("servidor"));
        auto *tuyo = new QRadioButton(
            literal(tr("Lo tuyo:") + u' '
                    + mostrar(presenteConflictos(fila.conflicto, QStringLiteral("tuyo")))),
            tarjeta);
        tuyo->setObjectName(QStringLiteral("tuyo"));
        grupo->addButton(servidor);
        grupo->addButton(tuyo);
        (m_mios.contains(fila.llave()) ? tuyo : servidor)->setChecked(true);
        // The connection comes after the initial check, so building a card does not write to
        // m_mios. Watching one button is enough, since choosing the other unchecks it. The key is
        // captured by value because the row ends with the loop.
        const QString llave = fila.llave();
        connect(tuyo, &QRadioButton::toggled, this, [this, llave](bool elegido) {
            if (elegido)
                m_mios.insert(llave);
            else
                m_mios.remove(llave);
        });
        columna->addWidget(servidor);
        columna->addWidget(tuyo);
        // Inserts just before the stretch, which keeps the rows' order: the first card goes to
        // index 0, the second to index 1.
        m_tarjetas->insertWidget(m_tarjetas->count() - 1, tarjeta);
        // On screen at once, not when the event loop gets to it.
        tarjeta->show();
    }
}

void VistaConflictosLocaciones::mostrarError(const QString &mensaje)
{
    m_error = mensaje;
    m_etiquetaError->setText(mensaje);
    m_etiquetaError->setVisible(!mensaje.isEmpty());
}

// Runs as a coroutine that its callers do not await, so failures have to be handled in here.
QCoro::Task<> VistaConflictosLocaciones::guardar()
{
    // The dialog may be destroyed while the save is suspended; after the wait, `yo` tells whether
    // members may still be used.
    QPointer<VistaConflictosLocaciones> yo(this);
    const QPointer<LocacionesSinConexion> almacen = m_almacen;
    if (!almacen)
        co_return;
    // The choices are taken before the wait and live in the coroutine's frame, so a radio button
    // changed during the save does not alter what this save sends.
    const QMap<qint64, QJsonObject> elegidos = this->elegidos();
    const ClienteAPI cliente = SesionGuion::cliente();
    try {
        co_await almacen->resolver(elegidos, cliente);
    } catch (const std::exception &fallo) {
        // On failure the dialog stays open with its choices, ready for another try.
        if (yo)
            yo->mostrarError(QString::fromUtf8(fallo.what()));
        co_return;
    }
    if (!yo)
        co_return;
    Q_EMIT listo();
    // A receiver of listo() may have destroyed the dialog, so it is checked once more before
    // closing.
    if (yo)
        accept();
}
