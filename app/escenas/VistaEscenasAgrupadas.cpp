/*
 * Shows the script's scene groups as a column of cards where they can be renamed, recoloured,
 * edited or dissolved. Session signals lead to the window's actualizar, which works out the groups
 * to list and creates, updates or drops one TarjetaGrupo per group id, kept in porGrupo_. Edits
 * run the other way: a card calls cambiar or editarCalendario, which pass a function on the
 * calendar to the editor window. A card does not restyle itself after an edit; it waits for the
 * next actualizar. The two display options skip the calendar and go to the session's
 * configuration, and ticking scenes is left to VistaElegirEscenasGrupo.
 */
#include "VistaEscenasAgrupadas.h"

#include "VistaElegirEscenasGrupo.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/ProduccionGuion.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/MotivosControles.h"
#include "ventana/VentanaEditor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoroTask>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stands in when a group's record has no text as its colour, and when a colour to be written is
// invalid.
const QString sinColor = QStringLiteral("#93c5fd");

// A missing key or a value that is not a boolean reads as true, so an option is on until the
// configuration holds an explicit false.
bool opcion(const QJsonObject &configuracion, const QString &clave)
{
    const QJsonValue valor = configuracion.value(clave);
    return valor.isBool() ? valor.toBool() : true;
}

// Text that cannot be read as a colour gives blue, so the card's strip, its colour button and the
// colour dialog have a colour to start from.
QColor colorOAzul(const QString &texto)
{
    return EstiloGuion::color(texto).value_or(QColor(0, 122, 255));
}

// One palette colour: a 16-point disc, ringed while it is the group's colour.
class MuestraColor : public QAbstractButton
{
public:
    MuestraColor(const QString &color, QWidget *padre)
        : QAbstractButton(padre)
        , color_(color)
    {
        // The name carries the colour: TarjetaGrupo::actualizar cuts off the seven letters of
        // "muestra" and compares the rest with the group's colour in lower case. A palette colour
        // therefore has to be written in lower case to get its ring.
        setObjectName(QStringLiteral("muestra") + color);
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
    }
    // A plain field: whoever changes it must also call update(), or the old state stays on screen.
    bool anillada = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        const QPointF centro = QRectF(rect()).center();
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(EstiloGuion::color(color_).value_or(QColor(Qt::gray)));
        pintor.drawEllipse(centro, 8, 8);
        if (anillada) {
            QColor primario = palette().color(QPalette::WindowText);
            primario.setAlphaF(0.8f);
            pintor.setPen(QPen(primario, 2));
            pintor.setBrush(Qt::NoBrush);
            // The ring's radius of 11 with a pen 2 wide covers 10 to 12 from the centre. That
            // leaves a gap of 2 around the disc of radius 8 and stays inside the box, whose half
            // width is 13.
            pintor.drawEllipse(centro, 11, 11);
        }
    }

private:
    QString color_;
};

// Empties a layout with the layouts nested in it. takeAt hands over each item, so it is deleted
// here; for a nested layout the item is the layout itself, which is why its contents go first.
void vaciar(QLayout *disposicion)
{
    while (QLayoutItem *item = disposicion->takeAt(0)) {
        // Deferred because the widget may be the very button whose click led here: "Quitar"
        // changes the calendar, and that can bring an update of the card while the click is still
        // being handled.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        if (QLayout *interior = item->layout())
            vaciar(interior);
        delete item;
    }
}

} // namespace

// One group's card. It is updated in place, so a name being typed survives outside changes.
class TarjetaGrupo : public QFrame
{
public:
    // The window is the card's parent at first, and the layout later moves the card into the
    // scrolled content, which the window also owns. The card thus goes before the window does, and
    // the reference ventana_ stays valid.
    TarjetaGrupo(VistaEscenasAgrupadas &ventana, const QString &id)
        : QFrame(&ventana)
        , ventana_(ventana)
        , id_(id)
    {
        setObjectName(QStringLiteral("tarjeta:") + id);
        auto *columna = new QVBoxLayout(this);
        columna->setContentsMargins(16, 12, 12, 12);
        columna->setSpacing(8);

        auto *fila = new QHBoxLayout;
        fila->setSpacing(6);
        selector_ = new QToolButton(this);
        selector_->setObjectName(QStringLiteral("color"));
        selector_->setToolTip(VistaEscenasAgrupadas::tr("Color del grupo"));
        selector_->setFixedSize(28, 22);
        QObject::connect(selector_, &QToolButton::clicked, this, [this] { elegirColor(); });
        fila->addWidget(selector_);
        for (const QString &color : CalendarioRodaje::coloresGrupos) {
            auto *muestra = new MuestraColor(color, this);
            // A click sends just the colour, with no name; the ring moves when actualizar next
            // compares the colours.
            QObject::connect(muestra, &QAbstractButton::clicked, this,
                             [this, color] { ventana_.cambiar(id_, std::nullopt, color); });
            muestras_.append(muestra);
            fila->addWidget(muestra);
        }
        nombre_ = new NombreGrupo(
            QString(), [this](const QString &nuevo) { ventana_.cambiar(id_, nuevo, std::nullopt); },
            this);
        fila->addWidget(nombre_, 1);
        columna->addLayout(fila);

        miembros_ = new QVBoxLayout;
        miembros_->setSpacing(4);
        columna->addLayout(miembros_);

        // The two buttons share one widget so that a read-only session hides the whole row in one
        // call.
        botones_ = new QWidget(this);
        auto *filaBotones = new QHBoxLayout(botones_);
        filaBotones->setContentsMargins(0, 0, 0, 0);
        auto *editar = new QPushButton(VistaEscenasAgrupadas::tr("Editar escenas"), botones_);
        editar->setObjectName(QStringLiteral("editarEscenas"));
        // ids_ is read at the click, not when the button is made, so the sheet opens with the
        // members of the latest update.
        QObject::connect(editar, &QPushButton::clicked, this,
                         [this] { ventana_.editar(id_, ids_); });
        auto *desagrupar = new QPushButton(VistaEscenasAgrupadas::tr("Desagrupar"), botones_);
        desagrupar->setObjectName(QStringLiteral("desagrupar"));
        QObject::connect(desagrupar, &QPushButton::clicked, this, [this] {
            // The function passed on holds its own copy of the id and does not reach back into the
            // card.
            const QString id = id_;
            ventana_.editarCalendario([id](CalendarioRodaje &c) { c.desagrupar(id); });
        });
        filaBotones->addWidget(editar);
        filaBotones->addWidget(desagrupar);
        filaBotones->addStretch();
        columna->addWidget(botones_);
    }

    // Brings the card in line with the group's record. The name field, the swatches and the
    // buttons are kept and changed in place, while the member rows are thrown away and built
    // again. miembros may be empty, which leaves a card without rows.
    void actualizar(const QJsonObject &registro, const QList<const Renglon *> &miembros,
                    const QHash<QString, QString> &numeros, bool soloLectura)
    {
        const QJsonValue color = registro.value(u"color");
        color_ = color.isString() ? color.toString() : sinColor;
        const QJsonValue nombre = registro.value(u"nombre");
        nombre_->ponerNombre(nombre.isString() ? nombre.toString() : QString());
        // The colour goes through colorOAzul and name(), so the style sheet gets a well-formed
        // "#rrggbb" even when the record's text is not a colour.
        selector_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid "
                                                "palette(mid); border-radius: 4px; }")
                                     .arg(colorOAzul(color_).name()));
        const QString minusculas = color_.toLower();
        for (MuestraColor *muestra : std::as_const(muestras_)) {
            // For "muestra#93c5fd", mid(7) gives "#93c5fd". A colour chosen in the dialog that is
            // not in the palette leaves all the swatches without a ring.
            muestra->anillada = muestra->objectName().mid(7) == minusculas;
            muestra->update();
        }

        vaciar(miembros_);
        // Refilled along with the rows, so that "Editar escenas" starts from the scenes the card
        // shows, in the same order.
        ids_.clear();
        for (const Renglon *miembro : miembros) {
            ids_.append(miembro->id);
            auto *fila = new QHBoxLayout;
            auto *numero = new QLabel(numeros.value(miembro->id), this);
            numero->setFixedWidth(30);
            numero->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fila->addWidget(numero);
            auto *encabezado = new QLabel(miembro->texto().toUpper(), this);
            encabezado->setObjectName(QStringLiteral("miembro"));
            fila->addWidget(encabezado, 1);
            // The buttons' functions run long after this call, when the line behind miembro may be
            // gone, so they keep a copy of the id.
            const QString escenaId = miembro->id;
            auto *ir = new QPushButton(VistaEscenasAgrupadas::tr("Ir"), this);
            ir->setObjectName(QStringLiteral("ir:") + escenaId);
            ir->setFlat(true);
            QObject::connect(ir, &QPushButton::clicked, this, [this, escenaId] { irA(escenaId); });
            fila->addWidget(ir);
            // In a read-only session the button is not created at all; the next update with
            // editing allowed builds the rows again with it.
            if (!soloLectura) {
                auto *quitar = new QPushButton(VistaEscenasAgrupadas::tr("Quitar"), this);
                quitar->setObjectName(QStringLiteral("quitar:") + escenaId);
                quitar->setFlat(true);
                QObject::connect(quitar, &QPushButton::clicked, this, [this, escenaId] {
                    ventana_.editarCalendario(
                        [escenaId](CalendarioRodaje &c) { c.separar(escenaId); });
                });
                fila->addWidget(quitar);
            }
            miembros_->addLayout(fila);
        }
        botones_->setVisible(!soloLectura);
        const QString motivo = soloLectura ? MotivosControles::soloLectura() : QString();
        MotivosControles::habilitar(*this, motivo);
        // Its own tooltip would hide why it does nothing.
        MotivosControles::habilitar(*selector_, motivo);
        // color_ is drawn by paintEvent and belongs to no child widget, so changing it repaints
        // nothing by itself.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), 8, 8);
        // The clip makes the colour strip follow the rounded corners; without it the strip's
        // square ends would stick out at the left.
        pintor.setClipPath(forma);
        QColor fondo = palette().color(QPalette::WindowText);
        fondo.setAlphaF(0.03f);
        pintor.fillPath(forma, fondo);
        pintor.fillRect(QRectF(0, 0, 4, height()), colorOAzul(color_));
    }

private:
    void elegirColor()
    {
        // open() returns at once, so the dialog lives on the heap and deletes itself on closing.
        // colorSelected comes when the user accepts a colour; cancelling changes nothing.
        auto *dialogo = new QColorDialog(colorOAzul(color_), this);
        dialogo->setAttribute(Qt::WA_DeleteOnClose);
        dialogo->setOption(QColorDialog::ShowAlphaChannel, false);
        QObject::connect(dialogo, &QColorDialog::colorSelected, this, [this](const QColor &c) {
            ventana_.cambiar(id_, std::nullopt, hexadecimal(c));
        });
        dialogo->open();
    }

    void irA(const QString &escenaId);

    VistaEscenasAgrupadas &ventana_;
    QString id_;
    // The text as the record has it, which may not be a readable colour; drawing goes through
    // colorOAzul.
    QString color_ = sinColor;
    QToolButton *selector_ = nullptr;
    QList<MuestraColor *> muestras_;
    NombreGrupo *nombre_ = nullptr;
    QVBoxLayout *miembros_ = nullptr;
    QWidget *botones_ = nullptr;
    // Ids of the scenes in the rows, in the order shown.
    QStringList ids_;
};

// Writes a colour as "#rrggbb" without its alpha, the form in which group colours are stored.
// QColor(0, 122, 255) gives "#007aff". The digits come out in lower case, as the comparison with
// the swatches needs.
QString hexadecimal(const QColor &color)
{
    // A colour can come in another model, such as HSV; the channels are read after converting it
    // to RGB.
    const QColor srgb = color.toRgb();
    if (!color.isValid() || !srgb.isValid())
        return sinColor;
    const auto canal = [](float valor) {
        // Rounds to the nearest step instead of cutting off: 0.5 becomes 127.5 and then 128,
        // written "80".
        return int(std::round(double(valor) * 255));
    };
    return QString::asprintf("#%02x%02x%02x", canal(srgb.redF()), canal(srgb.greenF()),
                             canal(srgb.blueF()));
}

// nombre_ holds the stored name and the field's text the one being typed; guardar_ is called when
// they differ on Enter or when the focus leaves.
NombreGrupo::NombreGrupo(const QString &nombre, std::function<void(const QString &)> guardar,
                         QWidget *padre)
    : QLineEdit(nombre, padre)
    , nombre_(nombre)
    , guardar_(std::move(guardar))
{
    setObjectName(QStringLiteral("nombreGrupo"));
    setPlaceholderText(tr("Nombre del grupo"));
    connect(this, &QLineEdit::returnPressed, this, &NombreGrupo::guardarSiCambio);
}

void NombreGrupo::ponerNombre(const QString &nombre)
{
    // The stored name is taken over even while the user types, so the later comparison is against
    // the current one. The visible text is replaced just when the field has no focus, so typing is
    // not lost.
    nombre_ = nombre;
    if (!hasFocus())
        setText(nombre);
}

void NombreGrupo::focusOutEvent(QFocusEvent *evento)
{
    // The base class has to see the event too, as it ends the editing state of the field.
    QLineEdit::focusOutEvent(evento);
    guardarSiCambio();
}

void NombreGrupo::guardarSiCambio()
{
    // nombre_ is not touched here; it follows through ponerNombre once the group's record is read
    // again. An emptied field counts as a change and is saved as an empty name. Calling an empty
    // function would throw, hence the second test.
    if (text() != nombre_ && guardar_)
        guardar_(text());
}

void TarjetaGrupo::irA(const QString &escenaId)
{
    ventana_.irA(escenaId);
}

namespace {

// A display option goes straight to the configuration; a failure is not shown, the box then
// reads back what the session holds.
QCoro::Task<> guardarOpcion(QPointer<SesionGuion> sesion, QString clave, bool valor)
{
    // The call comes one turn of the event loop after the click, and the session may have gone by
    // then; the QPointer is null in that case. The parameters are taken by value because the
    // coroutine needs its own copies across the co_await.
    if (!sesion)
        co_return;
    QJsonObject cambio;
    cambio.insert(clave, valor);
    // The caller drops the task, so there is nobody to receive an exception that leaves this
    // function.
    try {
        co_await sesion->cambiarConfiguracion(cambio);
    } catch (const std::exception &) {
        // The box reads back what the session then holds.
    }
}

} // namespace

VistaEscenasAgrupadas::VistaEscenasAgrupadas(SesionGuion &sesion, VentanaEditor &control,
                                             QWidget *padre)
    : QDialog(padre)
    , sesion_(&sesion)
    , control_(&control)
{
    setObjectName(QStringLiteral("escenasAgrupadas"));
    setFixedSize(620, 600);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    auto *cabecera = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Escenas agrupadas"), this);
    QFont fuenteTitulo = titulo->font();
    fuenteTitulo.setPointSizeF(fuenteTitulo.pointSizeF() * 1.25);
    fuenteTitulo.setWeight(QFont::DemiBold);
    titulo->setFont(fuenteTitulo);
    cabecera->addWidget(titulo);
    cabecera->addStretch();
    auto *cerrar = new QPushButton(tr("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    auto *explicacion = new QLabel(
        tr("Las escenas de un grupo son fragmentos de una misma situación (misma locación y mismo "
           "momento) que en el guion aparecen intercalados con otras. En el Traziva se ven y se "
           "programan como un solo strip."),
        this);
    explicacion->setWordWrap(true);
    explicacion->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(explicacion);

    resaltar_ = new QCheckBox(tr("Resaltar escenas agrupadas en el guion"), this);
    resaltar_->setObjectName(QStringLiteral("resaltar"));
    etiqueta_ = new QCheckBox(tr("Mostrar etiqueta de Escena agrupada"), this);
    etiqueta_->setObjectName(QStringLiteral("etiqueta"));
    // clicked comes from the user's action and not from setChecked, so when actualizar sets the
    // boxes the values are not written back to the configuration.
    connect(resaltar_, &QCheckBox::clicked, this, [this](bool marcada) {
        cambiarOpcion(QStringLiteral("grupos_escenas_resaltar"), marcada);
    });
    connect(etiqueta_, &QCheckBox::clicked, this, [this](bool marcada) {
        cambiarOpcion(QStringLiteral("grupos_escenas_etiqueta"), marcada);
    });
    columna->addWidget(resaltar_);
    columna->addWidget(etiqueta_);

    auto *linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    columna->addWidget(linea);

    auto *desplazable = new QScrollArea(this);
    desplazable->setWidgetResizable(true);
    desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *contenido = new QWidget(desplazable);
    tarjetas_ = new QVBoxLayout(contenido);
    tarjetas_->setSpacing(12);
    vacio_ = new QWidget(contenido);
    vacio_->setObjectName(QStringLiteral("vacio"));
    auto *columnaVacio = new QVBoxLayout(vacio_);
    columnaVacio->setContentsMargins(0, 0, 0, 0);
    auto *sinGrupos = new QLabel(tr("Todavía no hay escenas agrupadas."), vacio_);
    sinGrupos->setForegroundRole(QPalette::PlaceholderText);
    auto *pista = new QLabel(
        tr("Da clic derecho en el encabezado de una escena y elige «Agrupar escenas…»"), vacio_);
    pista->setWordWrap(true);
    pista->setForegroundRole(QPalette::PlaceholderText);
    columnaVacio->addWidget(sinGrupos);
    columnaVacio->addWidget(pista);
    // The hint stays first in this layout and the stretch last. actualizar counts on that when it
    // places card i at position i + 1, and the stretch keeps the cards at the top.
    tarjetas_->addWidget(vacio_);
    tarjetas_->addStretch();
    desplazable->setWidget(contenido);
    columna->addWidget(desplazable, 1);

    auto *pie = new QHBoxLayout;
    pie->addStretch();
    agrupar_ = new QPushButton(tr("Agrupar escenas…"), this);
    agrupar_->setObjectName(QStringLiteral("agrupar"));
    agrupar_->setAutoDefault(false);
    // No group and no scenes: the sheet opens for a new group with nothing ticked.
    connect(agrupar_, &QPushButton::clicked, this, [this] { editar(std::nullopt, {}); });
    pie->addWidget(agrupar_);
    columna->addLayout(pie);

    // The signals share one slot that reads everything afresh, so it does not matter which came or
    // in what order.
    for (auto senal : {&SesionGuion::renglonesCambiados, &SesionGuion::versionConfiguracionCambiada,
                       &SesionGuion::configuracionCambiada, &SesionGuion::soloLecturaCambiado})
        connect(&sesion, senal, this, &VistaEscenasAgrupadas::actualizar);
    // Comes last because it uses the boxes, the card layout, the hint and the button made above.
    actualizar();
}

// Can have side effects although it is const: asking for the current rows may flush the editor's
// pending text into the session and so set off actualizar. Without the editor window the map is
// empty and the numbers show blank.
QHash<QString, QString> VistaEscenasAgrupadas::numeros() const
{
    if (!control_)
        return {};
    return numerosEscenas(control_->filasActuales());
}

// The path of all the cards' edits to the calendar; once the editor window is gone they are
// dropped silently.
void VistaEscenasAgrupadas::editarCalendario(const std::function<void(CalendarioRodaje &)> &cambio)
{
    if (control_)
        control_->cambiarCalendario({}, cambio);
}

void VistaEscenasAgrupadas::cambiar(const QString &grupo, const std::optional<QString> &nombre,
                                    const std::optional<QString> &color)
{
    // A card gives either the name or the colour and leaves the other without a value. The
    // function keeps copies, so it does not depend on the caller's arguments.
    editarCalendario([grupo, nombre, color](CalendarioRodaje &calendario) {
        calendario.cambiarGrupo(grupo, nombre, color);
    });
}

void VistaEscenasAgrupadas::editar(const std::optional<QString> &grupo, const QStringList &escenas)
{
    if (!sesion_ || !control_)
        return;
    // Opening a sheet discards the one opened before, along with its unsaved ticks, so that two do
    // not edit groups side by side.
    if (selector_)
        selector_->deleteLater();
    // The sheet gets the scene numbers as they are now and keeps that copy while it is open.
    auto *selector = new VistaElegirEscenasGrupo(EdicionGrupo {QUuid::createUuid(), grupo, escenas},
                                                 *sesion_, *control_, numeros(), this);
    selector->setAttribute(Qt::WA_DeleteOnClose);
    selector->setWindowModality(Qt::WindowModal);
    selector_ = selector;
    // Returns at once; window modality blocks this window until the sheet is closed, and closing
    // deletes it.
    selector->open();
}

void VistaEscenasAgrupadas::irA(const QString &escenaId)
{
    if (control_ && control_->vista)
        control_->vista->ir(escenaId);
    // Closes the window after the jump, and also when there was no script view to jump in.
    accept();
}

// Reads the ids back from the layout, so they come in the order on screen. The stretch has no
// widget and the hint lacks the prefix, so both are passed over; "tarjeta:" has eight characters,
// and "tarjeta:g1" gives "g1".
QStringList VistaEscenasAgrupadas::gruposListados() const
{
    QStringList ids;
    for (int i = 0; i < tarjetas_->count(); ++i) {
        const QWidget *widget = tarjetas_->itemAt(i)->widget();
        if (widget && widget->objectName().startsWith(u"tarjeta:"))
            ids.append(widget->objectName().mid(8));
    }
    return ids;
}

void VistaEscenasAgrupadas::cambiarOpcion(const QString &clave, bool valor)
{
    QPointer<SesionGuion> sesion = sesion_;
    // Waits until the click has been fully handled before the session is changed. With this window
    // as context the call is cancelled if the window is destroyed first.
    QTimer::singleShot(0, this, [sesion, clave, valor] { guardarOpcion(sesion, clave, valor); });
}

void VistaEscenasAgrupadas::actualizar()
{
    // actualizando_ is set just around the reading of the numbers, so the signal raised by that
    // reading ends here instead of starting a second update inside the first.
    if (!sesion_ || actualizando_)
        return;
    // The rows flush the editor's pending text into the session first, which tells this window
    // again: the numbers are read before anything else, and that call is not followed.
    actualizando_ = true;
    const QHash<QString, QString> numerosActuales = numeros();
    actualizando_ = false;
    const SesionGuion &sesion = *sesion_;
    const bool soloLectura = sesion.soloLectura();
    const QJsonObject &configuracion = sesion.datosConfiguracion();
    resaltar_->setChecked(opcion(configuracion, QStringLiteral("grupos_escenas_resaltar")));
    etiqueta_->setChecked(opcion(configuracion, QStringLiteral("grupos_escenas_etiqueta")));
    const QString motivo = soloLectura ? MotivosControles::soloLectura() : QString();
    MotivosControles::habilitar(*resaltar_, motivo);
    MotivosControles::habilitar(*etiqueta_, motivo);
    agrupar_->setVisible(!soloLectura);

    // Listed: records that are not ignored and that some line names.
    const CalendarioRodaje &calendario = sesion.produccion().calendario();
    // Two separate records of the same pass: a line of any type that names a group gets it listed,
    // but scene headings alone become rows. A group named just by other lines has a card without
    // members. The pointers lead into the session's lines and are used before this call ends.
    QHash<QString, QList<const Renglon *>> miembros;
    QSet<QString> nombrados;
    for (const Renglon &renglon : sesion.renglones()) {
        const QJsonValue grupo = renglon.resto.value(u"grupoEscenas");
        if (!grupo.isString())
            continue;
        nombrados.insert(grupo.toString());
        if (renglon.tipo == u"scene_heading")
            miembros[grupo.toString()].append(&renglon);
    }
    QList<QJsonObject> listados;
    QSet<QString> vistos;
    // Keeps the calendar's order, and of records with the same id the first. With g1, g2 ignored,
    // g1 again and g3 that no line names, just the first g1 is listed.
    for (const QJsonObject &registro : calendario.grupos) {
        const QJsonValue id = registro.value(u"id");
        if (!id.isString() || registro.value(u"ignorado") == QJsonValue(true)
            || !nombrados.contains(id.toString()) || vistos.contains(id.toString()))
            continue;
        vistos.insert(id.toString());
        listados.append(registro);
    }

    // Cards of groups no longer listed go; the others are updated in place and put in order.
    for (auto it = porGrupo_.begin(); it != porGrupo_.end();) {
        if (vistos.contains(it.key())) {
            ++it;
            continue;
        }
        // Taken out of the layout at once, since deleteLater leaves the card alive for now and
        // gruposListados would still report it. erase returns the next position, so the loop does
        // not advance by itself here.
        tarjetas_->removeWidget(it.value());
        it.value()->deleteLater();
        it = porGrupo_.erase(it);
    }
    for (qsizetype i = 0; i < listados.size(); ++i) {
        const QString id = listados.at(i).value(u"id").toString();
        TarjetaGrupo *tarjeta = porGrupo_.value(id);
        // The first time a group is listed it gets its card, which is then reused as long as the
        // group stays listed.
        if (!tarjeta) {
            tarjeta = new TarjetaGrupo(*this, id);
            porGrupo_.insert(id, tarjeta);
        }
        // Removing and reinserting sorts the cards step by step. With B, A on screen and A, B
        // wanted, A goes to position 1 and pushes B to 2, where the next turn puts it again. Cards
        // not yet visited stay behind the sorted ones, before the stretch.
        tarjetas_->removeWidget(tarjeta);
        tarjetas_->insertWidget(int(i) + 1, tarjeta);
        tarjeta->actualizar(listados.at(i), miembros.value(id), numerosActuales, soloLectura);
    }
    vacio_->setVisible(listados.isEmpty());
}
