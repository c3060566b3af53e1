/*
 * Shows the narrative structure configured for a script and lets the user change it or manage
 * their own structures. Control runs in a loop: a choice, a save or a deletion is sent to the
 * session, the session's signals come back, and mostrar() recomputes the widgets from the
 * configuration and the library. Two configuration keys hold the choice, and the chooser folds
 * them into one tag per entry. Requests are coroutines that may outlast the dialog, so each checks
 * a QPointer after waiting before it touches a member.
 */
#include "VistaEstructuras.h"

#include "comun/Error.h"
#include "estadisticas/EditorEstructura.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/BibliotecaEstructuras.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Value of the `estructura_narrativa` key for a user's own structure. The id then sits in a second
// key, so this word alone does not identify a structure.
const QString personalizada = QStringLiteral("personalizada");
// Starts the chooser tag of a user's own structure: id "42" gets the tag "personalizada:42".
// Template entries use their bare key as tag, and the prefix is what tells both kinds apart in
// elegir().
const QString prefijoPersonalizada = QStringLiteral("personalizada:");

// Keeps a missing or non-string value (nullopt) apart from an empty string, a difference that
// clave() and seleccion() rely on.
std::optional<QString> textoEstructuras(const QJsonValue &valor)
{
    return valor.isString() ? std::optional(valor.toString()) : std::nullopt;
}

QFont letraEstructuras(const QFont &base, qreal puntos, QFont::Weight peso = QFont::Normal)
{
    QFont f = base;
    f.setPointSizeF(puntos);
    f.setWeight(peso);
    return f;
}

QLabel *leyendaEstructuras(const QString &contenido, QWidget *padre)
{
    // The parent owns the label. Plain text matters because names and descriptions come from data:
    // markup inside them is shown literally instead of being rendered.
    auto *etiqueta = new QLabel(contenido, padre);
    etiqueta->setWordWrap(true);
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setFont(letraEstructuras(padre->font(), 11));
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

QPushButton *enlaceEstructuras(const QString &contenido, const QString &color, QWidget *padre)
{
    auto *boton = new QPushButton(contenido, padre);
    boton->setFlat(true);
    // Buttons in a QDialog are auto-default unless told otherwise, so without this Enter could
    // press one of these links.
    boton->setAutoDefault(false);
    boton->setCursor(Qt::PointingHandCursor);
    // `color` is pasted into the style sheet as it is, so it must be valid style sheet syntax:
    // "#dc2626" and "palette(link)" both work.
    boton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }").arg(color));
    return boton;
}

// The chosen custom structure's card: a rounded outline in a light grey.
class TarjetaEstructuras : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        // The half-pixel inset centres the 1-pixel pen inside the widget. With a width of 100 the
        // line runs from 0.5 to 99.5 and its stroke covers 0 to 100; without the inset half of it
        // would be clipped.
        forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        pintor.setPen(QPen(QColor::fromRgbF(0.88f, 0.88f, 0.88f), 1));
        pintor.drawPath(forma);
    }
};

} // namespace

// Builds all the widgets once, then connects the session and fills them. Later changes only alter
// text, visibility and enabled state; the editor is the one widget that comes and goes in the
// column.
VistaEstructuras::VistaEstructuras(SesionGuion &sesion, QWidget *padre)
    : QDialog(padre)
    , m_sesion(sesion)
{
    setObjectName(QStringLiteral("VistaEstructuras"));
    setWindowTitle(tr("Estructuras narrativas"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(620, 520);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(16, 16, 16, 16);
    auto *titulo = new QLabel(tr("Estructuras narrativas"), this);
    titulo->setFont(letraEstructuras(font(), 13, QFont::DemiBold));
    cabecera->addWidget(titulo);
    cabecera->addStretch(1);
    auto *cerrar = new QPushButton(tr("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    raiz->addLayout(cabecera);
    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(divisor);

    auto *desplazable = new QScrollArea(this);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *contenido = new QWidget;
    // Kept as a member because ponerBorrador() inserts the editor into this column later.
    m_columna = new QVBoxLayout(contenido);
    m_columna->setContentsMargins(16, 16, 16, 16);
    m_columna->setSpacing(12);
    desplazable->setWidget(contenido);
    raiz->addWidget(desplazable, 1);

    m_columna->addWidget(
        leyendaEstructuras(tr("Elige una estructura de referencia — sus puntos clave se "
                              "mostrarán como marcadores en la barra de minutos estimados."),
                           contenido));
    m_selector = new QComboBox(contenido);
    m_selector->setObjectName(QStringLiteral("selector"));
    // llenarSelector() casts the model back to QStandardItemModel to add headings that cannot be
    // selected, so this type must stay in step with that cast.
    m_selector->setModel(new QStandardItemModel(m_selector));
    // Only a user's choice counts: showing the configured entry is not one.
    connect(m_selector, &QComboBox::activated, this, [this](int indice) {
        // Headings carry no data, which gives an invalid QVariant here. \"Ninguna\" carries an
        // empty string, which is valid and does count as a choice.
        const QVariant etiqueta = m_selector->itemData(indice);
        if (etiqueta.isValid())
            elegir(etiqueta.toString());
    });
    m_columna->addWidget(m_selector);
    m_descripcion = leyendaEstructuras(QString(), contenido);
    m_descripcion->setObjectName(QStringLiteral("descripcion"));
    m_columna->addWidget(m_descripcion);
    m_lineas = leyendaEstructuras(QString(), contenido);
    m_lineas->setObjectName(QStringLiteral("lineas"));
    m_lineas->setFont(letraEstructuras(font(), 11, QFont::Medium));
    m_columna->addWidget(m_lineas);

    m_tarjeta = new TarjetaEstructuras(contenido);
    m_tarjeta->setObjectName(QStringLiteral("tarjeta"));
    auto *filaTarjeta = new QHBoxLayout(m_tarjeta);
    filaTarjeta->setContentsMargins(12, 12, 12, 12);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    m_nombreTarjeta = new QLabel(m_tarjeta);
    m_nombreTarjeta->setObjectName(QStringLiteral("nombreTarjeta"));
    m_nombreTarjeta->setTextFormat(Qt::PlainText);
    m_nombreTarjeta->setFont(letraEstructuras(font(), 12, QFont::Medium));
    textos->addWidget(m_nombreTarjeta);
    m_puntosTarjeta = leyendaEstructuras(QString(), m_tarjeta);
    m_puntosTarjeta->setObjectName(QStringLiteral("puntosTarjeta"));
    textos->addWidget(m_puntosTarjeta);
    filaTarjeta->addLayout(textos);
    filaTarjeta->addStretch(1);
    m_editar = enlaceEstructuras(tr("Editar"), QStringLiteral("palette(link)"), m_tarjeta);
    m_editar->setObjectName(QStringLiteral("editar"));
    connect(m_editar, &QPushButton::clicked, this, &VistaEstructuras::editar);
    filaTarjeta->addWidget(m_editar);
    m_eliminar = enlaceEstructuras(tr("Eliminar"), QStringLiteral("#dc2626"), m_tarjeta);
    m_eliminar->setObjectName(QStringLiteral("eliminar"));
    // The lambda drops the task that eliminar() returns; the coroutine carries on by itself and
    // handles its own errors.
    connect(m_eliminar, &QPushButton::clicked, this, [this] { eliminar(); });
    filaTarjeta->addWidget(m_eliminar);
    m_columna->addWidget(m_tarjeta);

    m_nueva = enlaceEstructuras(tr("+ Nueva estructura personalizada"),
                                QStringLiteral("palette(link)"), contenido);
    m_nueva->setObjectName(QStringLiteral("nueva"));
    connect(m_nueva, &QPushButton::clicked, this, &VistaEstructuras::nueva);
    m_columna->addWidget(m_nueva);
    m_textoError = leyendaEstructuras(QString(), contenido);
    m_textoError->setObjectName(QStringLiteral("error"));
    m_textoError->setStyleSheet(QStringLiteral("color: #dc2626;"));
    m_columna->addWidget(m_textoError);
    m_columna->addStretch(1);

    BibliotecaEstructuras &biblioteca = m_sesion.estructuras();
    // The three signals share one signature, so one loop connects them all. Refilling the chooser
    // loses its current entry, and mostrar() has to follow to select the configured one again.
    for (auto senal :
         {&BibliotecaEstructuras::plantillasCambiadas, &BibliotecaEstructuras::ordenCambiado,
          &BibliotecaEstructuras::bibliotecaCambiada}) {
        connect(&biblioteca, senal, this, [this] {
            llenarSelector();
            mostrar();
        });
    }
    // A change of configuration leaves the list of entries as it is, so showing the state again is
    // enough and the chooser need not be refilled.
    connect(&m_sesion, &SesionGuion::versionConfiguracionCambiada, this,
            &VistaEstructuras::mostrar);
    connect(&m_sesion, &SesionGuion::soloLecturaCambiado, this, &VistaEstructuras::mostrar);
    llenarSelector();
    mostrar();
}

VistaEstructuras::~VistaEstructuras() = default;

// Lanes named "Pasado" and "" give "Dos líneas de tiempo: Pasado y sin nombre."
QString VistaEstructuras::textoLineas(const QList<CarrilEstructura> &carriles)
{
    if (carriles.size() < 2)
        return {};
    QStringList nombres;
    for (const CarrilEstructura &carril : carriles)
        nombres.append(carril.nombre.isEmpty() ? tr("sin nombre") : carril.nombre);
    return tr("Dos líneas de tiempo: %1.").arg(nombres.join(tr(" y ")));
}

QString VistaEstructuras::textoPuntos(const QJsonObject &estructura)
{
    const qsizetype puntos = BibliotecaEstructuras::totalPuntos(estructura);
    if (CarrilEstructura::de(estructura).size() > 1)
        return tr("%1 puntos en dos líneas de tiempo").arg(puntos);
    return tr("%1 puntos").arg(puntos);
}

// Returns nullopt when the key is absent, null or not a string. elegirCon() writes null for no
// structure, so that is the usual value after choosing \"Ninguna\".
std::optional<QString> VistaEstructuras::clave() const
{
    return textoEstructuras(m_sesion.datosConfiguracion().value(u"estructura_narrativa"));
}

// Needs both keys: the first must say \"personalizada\" and the second must match an id in the
// loaded library. The result is empty while the library lacks that id, for instance before it is
// loaded or after the structure is deleted.
std::optional<QJsonObject> VistaEstructuras::activa() const
{
    if (clave() != personalizada)
        return std::nullopt;
    const std::optional<QString> id = textoEstructuras(
        m_sesion.datosConfiguracion().value(u"estructura_narrativa_personalizada_id"));
    for (const QJsonObject &propia : m_sesion.estructuras().biblioteca()) {
        if (textoEstructuras(propia.value(u"id")) == id)
            return propia;
    }
    return std::nullopt;
}

// Inverse of elegir(): turns the two configuration keys into the tag of a chooser entry. The tag
// is built without looking at the library, so it may name an entry the chooser does not have.
QString VistaEstructuras::seleccion() const
{
    const std::optional<QString> elegida = clave();
    if (!elegida || elegida->isEmpty())
        return {};
    if (*elegida != personalizada)
        return *elegida;
    const std::optional<QString> id = textoEstructuras(
        m_sesion.datosConfiguracion().value(u"estructura_narrativa_personalizada_id"));
    // A custom choice without an id falls back to the empty tag, the one \"Ninguna\" carries.
    return id ? prefijoPersonalizada + *id : QString();
}

// Rebuilds every entry from the library and leaves the selection to mostrar(), which callers run
// next.
void VistaEstructuras::llenarSelector()
{
    auto *modelo = static_cast<QStandardItemModel *>(m_selector->model());
    // Clearing and refilling the model moves the current index; blocked signals keep those passing
    // selections from any listener.
    const QSignalBlocker quieto(m_selector);
    modelo->clear();
    // An entry with a tag can be chosen. One without a tag is a heading, disabled and
    // unselectable, and its missing data is what the handler of `activated` tests.
    const auto entrada = [modelo](const QString &nombre, const std::optional<QString> &etiqueta) {
        auto *item = new QStandardItem(nombre);
        if (etiqueta)
            item->setData(*etiqueta, Qt::UserRole);
        else
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        modelo->appendRow(item);
    };
    entrada(tr("Ninguna"), QString());
    const BibliotecaEstructuras &biblioteca = m_sesion.estructuras();
    // Each heading appears only when its group has entries, so an empty library shows no bare
    // title.
    if (!biblioteca.orden().isEmpty()) {
        entrada(tr("Predefinidas"), std::nullopt);
        for (const QString &llave : biblioteca.orden()) {
            const QJsonObject plantilla = biblioteca.plantillas().value(llave).toObject();
            // A template without a usable name is listed under its key, so the row is never
            // nameless for want of that field.
            entrada(textoEstructuras(plantilla.value(u"nombre")).value_or(llave), llave);
        }
    }
    if (!biblioteca.biblioteca().isEmpty()) {
        entrada(tr("Tu biblioteca"), std::nullopt);
        for (const QJsonObject &propia : biblioteca.biblioteca())
            entrada(textoEstructuras(propia.value(u"nombre")).value_or(QString()),
                    prefijoPersonalizada
                        + textoEstructuras(propia.value(u"id")).value_or(QString()));
    }
}

// Recomputes the whole sheet from the session and the members m_borrador, m_error and
// m_eliminando. It keeps no state of its own and may be called at any time after construction;
// whoever changes one of those members must call it for the change to show.
void VistaEstructuras::mostrar()
{
    const bool lectura = m_sesion.soloLectura();
    {
        // The configured entry; none when no entry carries its tag.
        const QSignalBlocker quieto(m_selector);
        // findData() gives -1 when no entry has the tag, and an index of -1 leaves the chooser
        // blank rather than on a wrong entry.
        m_selector->setCurrentIndex(m_selector->findData(seleccion(), Qt::UserRole));
    }
    // The empty string stands for no reason to disable the chooser.
    MotivosControles::habilitar(*m_selector, lectura ? MotivosControles::soloLectura() : QString());

    const std::optional<QString> elegida = clave();
    // With \"personalizada\" or an unknown key the lookup finds no object, so the description and
    // the lanes line below are emptied and hidden.
    const QJsonValue plantilla
        = elegida ? m_sesion.estructuras().plantillas().value(*elegida) : QJsonValue();
    const QString descripcion = plantilla.isObject()
        ? textoEstructuras(plantilla.toObject().value(u"descripcion")).value_or(QString())
        : QString();
    m_descripcion->setText(descripcion);
    m_descripcion->setVisible(!descripcion.isEmpty());
    const QString lineas = plantilla.isObject()
        ? textoLineas(CarrilEstructura::de(plantilla.toObject()))
        : QString();
    m_lineas->setText(lineas);
    m_lineas->setVisible(!lineas.isEmpty());

    const std::optional<QJsonObject> propia = activa();
    // The card gives way to the editor while a draft is open, whether the draft is new or a copy
    // of this structure.
    m_tarjeta->setVisible(propia.has_value() && !m_borrador);
    if (propia) {
        m_nombreTarjeta->setText(textoEstructuras(propia->value(u"nombre")).value_or(QString()));
        m_puntosTarjeta->setText(textoPuntos(*propia));
    }
    m_editar->setVisible(!lectura);
    m_eliminar->setVisible(!lectura);
    // Disabled from the moment a deletion is sent until it ends, in step with the test in
    // eliminar().
    m_eliminar->setEnabled(!m_eliminando);
    m_nueva->setVisible(!m_borrador && !lectura);
    m_textoError->setText(m_error.value_or(QString()));
    m_textoError->setVisible(m_error.has_value());
}

// The one place where the draft and its editor change together: a first draft creates the editor,
// and nullopt removes it. Each path ends in mostrar(), since the card and the \"nueva\" link
// depend on the draft.
void VistaEstructuras::ponerBorrador(std::optional<BorradorEstructura> borrador)
{
    // Has to be worked out before the assignment below, which overwrites the earlier state it
    // compares with.
    const bool abrir = borrador && !m_borrador;
    m_borrador = std::move(borrador);
    if (!m_borrador && m_editor) {
        // Its own "Cancelar" may be what closes it: it goes once the click is over.
        m_editor->hide();
        // Detaching takes the editor out of the column at once, while deleteLater() waits for the
        // event loop, when the click handler that led here has returned.
        m_editor->setParent(nullptr);
        m_editor->deleteLater();
        // The object still exists until the deferred deletion, so the pointer is cleared by hand;
        // otherwise a new draft could meet the old editor.
        m_editor.clear();
    } else if (abrir) {
        auto *editor = new EditorEstructura(
            *m_borrador, [this] { guardar(); }, [this] { cancelar(); });
        // Placed where the summary card stands.
        m_columna->insertWidget(m_columna->indexOf(m_nueva), editor);
        m_editor = editor;
    }
    mostrar();
}

// Leaves the draft untouched, so after a failed save the editor keeps its contents and the user
// can try again.
void VistaEstructuras::ponerError(const QString &texto)
{
    m_error = texto;
    mostrar();
}

void VistaEstructuras::elegir(const QString &etiqueta)
{
    // Any choice closes the editor, dropping what it held.
    ponerBorrador(std::nullopt);
    // Three kinds of tag: \"\" clears both keys, \"personalizada:42\" writes \"personalizada\" and
    // the id \"42\", and anything else is written as a template's key with no id.
    if (etiqueta.isEmpty())
        elegirCon(std::nullopt, std::nullopt);
    else if (etiqueta.startsWith(prefijoPersonalizada))
        elegirCon(personalizada, etiqueta.mid(prefijoPersonalizada.size()));
    else
        elegirCon(etiqueta, std::nullopt);
}

// Parameters are taken by value because they must live in the coroutine's frame; references to a
// caller's temporaries would dangle once it suspends.
QCoro::Task<> VistaEstructuras::elegirCon(std::optional<QString> clave, std::optional<QString> id)
{
    QPointer<VistaEstructuras> yo(this);
    // Both keys travel in one change, and nullopt becomes JSON null. Writing null for the id when
    // a template is chosen keeps an old id from lingering beside the new key.
    const QJsonObject cambios {
        {QStringLiteral("estructura_narrativa"), clave ? QJsonValue(*clave) : QJsonValue()},
        {QStringLiteral("estructura_narrativa_personalizada_id"),
         id ? QJsonValue(*id) : QJsonValue()}};
    try {
        co_await m_sesion.cambiarConfiguracion(cambios);
    } catch (const Error &error) {
        // The dialog may have been destroyed during the wait; the error is then dropped, as there
        // is nowhere to show it.
        if (yo)
            yo->ponerError(error.descripcion());
    }
}

void VistaEstructuras::nueva()
{
    // A draft without an id is a structure not yet in the library. It starts with no name and one
    // new lane.
    ponerBorrador(
        BorradorEstructura {std::nullopt, QString(), {BorradorEstructura::carrilNuevo()}});
}

// Opens a draft filled from the active structure. Its id goes along, so guardar() passes it on as
// the structure being saved.
void VistaEstructuras::editar()
{
    const std::optional<QJsonObject> propia = activa();
    if (!propia)
        return;
    ponerBorrador(
        BorradorEstructura {textoEstructuras(propia->value(u"id")),
                            textoEstructuras(propia->value(u"nombre")).value_or(QString()),
                            CarrilEstructura::de(*propia)});
}

void VistaEstructuras::cancelar()
{
    ponerBorrador(std::nullopt);
}

// Sends the draft, closes the editor on success and then makes the saved structure the script's
// choice. On failure the draft and its editor stay.
QCoro::Task<> VistaEstructuras::guardar()
{
    // Without a draft, with one that is not ready, or with a save already under way, the call does
    // nothing.
    if (!m_borrador || !m_borrador->guardable() || m_guardando)
        co_return;
    // Only lanes with a labelled point are sent, their points as they are.
    QList<CarrilEstructura> enviados;
    for (const CarrilEstructura &carril : std::as_const(m_borrador->carriles)) {
        // A label counts only if something remains after recortar(). One labelled point is enough
        // to send the whole lane, with its unlabelled points too.
        const bool etiquetado
            = std::any_of(carril.puntos.cbegin(), carril.puntos.cend(), [](const auto &punto) {
                  return !BorradorEstructura::recortar(punto.etiqueta).isEmpty();
              });
        if (etiquetado)
            enviados.append(carril);
    }
    // Copied before the wait because the draft can be dropped while the request runs, for instance
    // by elegir().
    const std::optional<QString> idAnterior = m_borrador->id;
    QPointer<VistaEstructuras> yo(this);
    m_guardando = true;
    if (m_editor)
        m_editor->ponerGuardando(true);
    std::optional<QString> guardada;
    try {
        guardada = co_await m_sesion.estructuras().guardar(Cuenta::shared().cliente(), idAnterior,
                                                           m_borrador->nombre, enviados);
    } catch (const Error &error) {
        // Checked before any member is used: resuming in a destroyed dialog would write to freed
        // memory.
        if (!yo)
            co_return;
        yo->m_guardando = false;
        if (yo->m_editor)
            yo->m_editor->ponerGuardando(false);
        yo->ponerError(error.descripcion());
        co_return;
    }
    if (!yo)
        co_return;
    // Lowered before the editor closes, so the next draft can be saved.
    m_guardando = false;
    ponerBorrador(std::nullopt);
    // The saved structure becomes the script's choice; without an id there is none to choose.
    const std::optional<QString> id = guardada ? guardada : idAnterior;
    if (id)
        elegirCon(personalizada, *id);
}

// Asks for confirmation, deletes from the library and then, if the script still uses this
// structure, clears the script's choice.
QCoro::Task<> VistaEstructuras::eliminar()
{
    const std::optional<QJsonObject> propia = activa();
    // Tested before the question is asked, so a second press during a deletion does not open
    // another confirmation.
    if (!propia || m_eliminando)
        co_return;
    if (!Escritorio::actual().confirmar(
            tr("¿Eliminar esta estructura personalizada de tu biblioteca?"),
            tr("Cualquier guion que la tenga elegida dejará de mostrar sus "
               "marcadores."),
            tr("Eliminar")))
        co_return;
    const QString id = textoEstructuras(propia->value(u"id")).value_or(QString());
    QPointer<VistaEstructuras> yo(this);
    // Shown at once through mostrar(), which disables the button before the request starts.
    m_eliminando = true;
    mostrar();
    try {
        co_await m_sesion.estructuras().eliminar(Cuenta::shared().cliente(), id);
    } catch (const Error &error) {
        if (!yo)
            co_return;
        yo->m_eliminando = false;
        yo->ponerError(error.descripcion());
        co_return;
    }
    if (!yo)
        co_return;
    m_eliminando = false;
    mostrar();
    // This script stops showing the structure; other scripts find it gone on their next load.
    if (textoEstructuras(
            m_sesion.datosConfiguracion().value(u"estructura_narrativa_personalizada_id"))
        == id)
        elegirCon(std::nullopt, std::nullopt);
}

void VistaEstructuras::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Runs on each show, so the entries on screen may be those of an earlier load until this one
    // ends.
    cargar();
}

QCoro::Task<> VistaEstructuras::cargar()
{
    // The library belongs to the session, which outlives the sheet: the load may end after the
    // sheet has closed.
    QPointer<VistaEstructuras> yo(this);
    // The client is fetched for each request instead of being stored in the dialog.
    co_await m_sesion.estructuras().cargar(Cuenta::shared().cliente());
    if (yo)
        yo->mostrar();
}
