/*
 * Shows the location records held by an offline store as a list of rows beside an editable form,
 * with one tab per field group plus one for availability dates. Edits are not kept here: each
 * field hands its value to the store, whose change signals lead back to refrescar(), which redraws
 * the list and the form from what the store then holds. The selected location, the chosen tab and
 * the two dates being picked are the view's own state and outlive a rebuild of the form. A focused
 * field saves when it loses the focus, so the focus is released before the selection, tab or form
 * it belongs to is replaced.
 */
#include "locaciones/VistaLocacionesSinConexion.h"

#include "almacen/Locaciones.h"
#include "almacen/LocacionesSinConexion.h"
#include "locaciones/CamposLocacion.h"
#include "locaciones/EstiloLocacion.h"
#include "produccion/PatronesFecha.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

using EstiloLocacion::conOpacidad;
using EstiloLocacion::escalada;
using EstiloLocacion::rotulo;

namespace {

// Tab key of the availability segment. It shares its key space with the groups' "clave" and is
// compared first in refrescarContenido(), so it takes precedence over a group with the same key.
const QString pestanaDisponibilidad = QStringLiteral("disponibilidad");

// The tab selector as a row of joined segments. A selector whose tab matches no segment (the
// first tab is current all the same in a QTabBar) shows none as chosen.
const QString estiloSegmentos = QStringLiteral(
    "QTabBar::tab { border: 1px solid palette(mid); padding: 3px 12px; margin: 0;"
    " background: palette(button); color: palette(button-text); }"
    "QTabBar::tab:first { border-top-left-radius: 6px; border-bottom-left-radius: 6px; }"
    "QTabBar::tab:last { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }"
    "QTabBar::tab:selected { background: palette(highlight); color: palette(highlighted-text); }"
    "QTabBar[ninguna=\"true\"]::tab:selected { background: palette(button);"
    " color: palette(button-text); }");

std::optional<qint64> idDe(const QJsonObject &registro)
{
    return Locaciones::entero(registro.value(u"id"));
}

// A missing value and an empty text both come back as an empty string, so callers cannot tell them
// apart.
QString textoDeSinConexion(const QJsonObject &objeto, const QString &clave)
{
    return Locaciones::texto(objeto.value(clave)).value_or(QString());
}

// A list of objects; anything else counts as an empty list, an element that is no object as {}.
QList<QJsonObject> listaDe(const QJsonValue &valor)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &elemento : valor.toArray())
        lista.append(elemento.toObject());
    return lista;
}

// A value as it reads in a field: a text as it is, a number in its usual decimal form.
QString textual(const std::optional<QJsonValue> &valor)
{
    if (!valor)
        return {};
    switch (valor->type()) {
    case QJsonValue::String:
        return valor->toString();
    case QJsonValue::Bool:
        return valor->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Whole numbers are tried first, so a stored 12 reads "12" with no decimals. A value such
        // as 2.5 goes on to the shortest form that still reads back as the same double.
        if (const std::optional<qint64> entero = Locaciones::entero(*valor))
            return QString::number(*entero);
        return QString::number(valor->toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(valor->toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(valor->toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // Null and undefined leave the switch and read as an empty text, the same as having no
        // value.
        break;
    }
    return {};
}

// The options of a select field sorted by key: an object whose values are all texts, else none.
QList<std::pair<QString, QString>> opcionesDe(const QJsonValue &valor)
{
    if (!valor.isObject())
        return {};
    const QJsonObject objeto = valor.toObject();
    QList<std::pair<QString, QString>> opciones;
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        // One value that is not a text discards the whole set: {"a": "Uno", "b": 3} gives no
        // options, not just the first.
        if (!it.value().isString())
            return {};
        opciones.append({it.key(), it.value().toString()});
    }
    // Keys are compared as text, not as numbers: "10" comes before "2".
    std::sort(opciones.begin(), opciones.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    return opciones;
}

// Takes every widget out of a layout; they go once the event being handled has ended, since one
// of them may be the sender.
void vaciar(QLayout *layout)
{
    // takeAt() hands over the item and returns null once the layout is empty, which ends the loop.
    // The item is deleted here, but a widget inside it is a separate object and is released on its
    // own.
    while (QLayoutItem *elemento = layout->takeAt(0)) {
        if (QWidget *widget = elemento->widget()) {
            widget->hide();
            // Detaching at once keeps a widget that is waiting for its deletion from being found
            // or laid out under the old parent.
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout *interno = elemento->layout()) {
            // A nested layout is its own item: its contents are emptied first, then the delete
            // below removes the layout itself. A spacer matches neither branch and is just
            // deleted.
            vaciar(interno);
        }
        delete elemento;
    }
}

QLabel *textoPlano(const QString &texto, QWidget *padre = nullptr)
{
    auto *etiqueta = new QLabel(padre);
    // Set before the text, so that a name containing tags is shown literally and never read as
    // rich text.
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setText(texto);
    return etiqueta;
}

} // namespace

// One row of the location list: the name on one line, cut when too long, and the state under it;
// the whole row answers clicks, and the selected one sits on the accent colour.
class FilaLocacionSinConexion : public QAbstractButton
{
public:
    explicit FilaLocacionSinConexion(QWidget *padre)
        : QAbstractButton(padre)
    {
        setObjectName(QStringLiteral("fila"));
        // Clicking a row does not move the focus away from the form, so a field being edited would
        // not save by itself; seleccionar() releases the focus explicitly for that reason.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *columna = new QVBoxLayout(this);
        columna->setContentsMargins(10, 6, 10, 6);
        columna->setSpacing(1);
        m_nombre = textoPlano(QString(), this);
        m_nombre->setObjectName(QStringLiteral("nombre"));
        // The label's own text width is ignored in the layout. Otherwise a long name would ask for
        // a wider row instead of being cut to the one available.
        m_nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        columna->addWidget(m_nombre);
        m_estado = rotulo(QString(), 0.8, this);
        m_estado->setObjectName(QStringLiteral("estado"));
        m_estado->setTextFormat(Qt::PlainText);
        columna->addWidget(m_estado);
    }

    // Fills the row for one record and may be called again with another, since refrescarLista()
    // reuses rows. The id lives in a property that id() reads back at the moment of a click, so a
    // reused row selects the record it shows now.
    void poner(qint64 id, const QString &nombre, const QString &estado, bool elegida)
    {
        setProperty("locacion", id);
        // The label only holds the cut text, so the whole name is kept here to be cut again when
        // the row gets wider.
        m_nombreEntero = nombre;
        setAccessibleName(nombre);
        m_estado->setText(estado);
        m_elegida = elegida;
        ajustarNombre();
        update();
    }

    qint64 id() const { return property("locacion").toLongLong(); }
    bool elegida() const { return m_elegida; }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    // QAbstractButton leaves painting to its subclasses. Only the background of the chosen row is
    // drawn here; the two labels paint themselves on top of it.
    void paintEvent(QPaintEvent *) override
    {
        if (!m_elegida)
            return;
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), 8, 8);
        pintor.fillPath(forma, conOpacidad(palette().color(QPalette::Highlight), 0.15));
    }

    void resizeEvent(QResizeEvent *evento) override
    {
        QAbstractButton::resizeEvent(evento);
        ajustarNombre();
    }

private:
    void ajustarNombre()
    {
        // The 20 is the left and right margin of 10 each set in the constructor: a row 220 wide
        // leaves 200 for the name. The lower bound covers a row narrower than its margins.
        const int ancho = std::max(0, width() - 20);
        m_nombre->setText(
            m_nombre->fontMetrics().elidedText(m_nombreEntero, Qt::ElideRight, ancho));
    }

    QLabel *m_nombre = nullptr;
    QLabel *m_estado = nullptr;
    QString m_nombreEntero;
    bool m_elegida = false;
};

// Accepts a null store: no signals are connected then, the list stays empty and the detail side
// shows its notice. Both dates of the availability form start at today.
VistaLocacionesSinConexion::VistaLocacionesSinConexion(LocacionesSinConexion *almacen,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_almacen(almacen)
    , m_desde(QDate::currentDate())
    , m_hasta(QDate::currentDate())
{
    setObjectName(QStringLiteral("locacionesSinConexion"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto *aviso = new QLabel(
        tr("Sin conexión: ves las locaciones guardadas en este dispositivo y lo que cambies se "
           "sube "
           "solo cuando vuelva la señal. Agregar locaciones, cambiar su nombre, las fotos y el "
           "mapa necesitan internet."),
        this);
    aviso->setObjectName(QStringLiteral("banner"));
    aviso->setWordWrap(true);
    aviso->setFont(escalada(aviso->font(), 0.85));
    aviso->setContentsMargins(16, 8, 16, 8);
    aviso->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without this the label would not paint the Window colour set just below. Text and background
    // are fixed together so that the contrast does not depend on the user's theme.
    aviso->setAutoFillBackground(true);
    QPalette paleta = aviso->palette();
    paleta.setColor(QPalette::Window, QColor(255, 251, 235));
    paleta.setColor(QPalette::WindowText, QColor(120, 53, 15));
    aviso->setPalette(paleta);
    aviso->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    columna->addWidget(aviso);

    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    columna->addLayout(fila, 1);

    auto *lista = new QScrollArea(this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setFixedWidth(240);
    lista->setFrameShape(QFrame::NoFrame);
    lista->setWidgetResizable(true);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *filas = new QWidget(lista);
    m_filas = new QVBoxLayout(filas);
    m_filas->setContentsMargins(10, 10, 10, 10);
    m_filas->setSpacing(2);
    // The stretch must remain the last item, as it keeps the rows at the top and refrescarLista()
    // inserts new rows just before it.
    m_filas->addStretch(1);
    lista->setWidget(filas);
    fila->addWidget(lista);

    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::VLine);
    divisor->setFrameShadow(QFrame::Plain);
    fila->addWidget(divisor);

    // Two pages: the notice for when no record is selected or found, and the scroll area holding
    // the form. refrescarDetalle() chooses between them.
    m_detalle = new QStackedWidget(this);
    m_detalle->setObjectName(QStringLiteral("detalle"));
    m_vacio = rotulo(tr("No hay locaciones guardadas en este dispositivo."), 1.0, m_detalle);
    m_vacio->setObjectName(QStringLiteral("vacio"));
    m_vacio->setAlignment(Qt::AlignCenter);
    m_detalle->addWidget(m_vacio);
    m_desplazable = new QScrollArea(m_detalle);
    m_desplazable->setObjectName(QStringLiteral("ficha"));
    m_desplazable->setFrameShape(QFrame::NoFrame);
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_detalle->addWidget(m_desplazable);
    fila->addWidget(m_detalle, 1);

    // Whatever changes in the store leads to the same full refresh. It can therefore arrive while
    // a refresh is already running, which refrescar() handles.
    if (m_almacen) {
        connect(m_almacen, &LocacionesSinConexion::copiaCambiada, this,
                &VistaLocacionesSinConexion::refrescar);
        connect(m_almacen, &LocacionesSinConexion::pendientesCambiados, this,
                &VistaLocacionesSinConexion::refrescar);
        connect(m_almacen, &LocacionesSinConexion::conflictosCambiados, this,
                &VistaLocacionesSinConexion::refrescar);
    }
    refrescar();
}

VistaLocacionesSinConexion::~VistaLocacionesSinConexion() = default;

// Selects the first location when the view is shown with nothing selected. A selection made
// earlier is kept when the view is shown again, and a first record without a usable id selects
// nothing.
void VistaLocacionesSinConexion::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (m_seleccion || !m_almacen)
        return;
    const QList<QJsonObject> locaciones = m_almacen->locaciones();
    if (locaciones.isEmpty())
        return;
    if (const std::optional<qint64> primero = idDe(locaciones.first()))
        seleccionar(*primero);
}

// The focus goes first, while m_seleccion still names the old location. An id that the store does
// not hold is kept as the selection all the same: registro() then finds nothing and the empty page
// is shown.
void VistaLocacionesSinConexion::seleccionar(qint64 id)
{
    soltarFoco();
    m_seleccion = id;
    refrescar();
}

void VistaLocacionesSinConexion::soltarFoco()
{
    // A field that loses the focus saves what was typed in it: it does so now, for the location
    // and tab it belongs to, before the form changes under it.
    QWidget *foco = QApplication::focusWidget();
    // Only a focus inside the form is cleared; a focus elsewhere in the application is left alone.
    // Before the first form is built m_ficha is null and there is nothing to save.
    if (m_ficha && foco && m_ficha->isAncestorOf(foco))
        foco->clearFocus();
}

// Turns a stored date into its short form, and gives back the original text when it cannot.
// "2024-05-07" yields the parts 2024, 5 and 7; "2024-02-30" has three parts but is no real day, so
// it is shown as written. A value that is not a text gives an empty string.
QString VistaLocacionesSinConexion::fecha(const QJsonValue &valor)
{
    if (!valor.isString())
        return {};
    const QString texto = valor.toString();
    static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
    QList<int> partes;
    for (const QString &parte : texto.split(u'-', Qt::SkipEmptyParts)) {
        bool valido = false;
        const int entero = parte.toInt(&valido);
        // toInt() alone would also accept a sign or surrounding spaces, so the part must consist
        // of digits as well; toInt() in turn rejects numbers too large for an int.
        if (valido && numero.match(parte).hasMatch())
            partes.append(entero);
    }
    if (partes.size() != 3)
        return texto;
    const QDate dia(partes.at(0), partes.at(1), partes.at(2));
    if (!dia.isValid())
        return texto;
    // The date is written again by iso() first, so "2024-5-7" reaches the formatter as
    // "2024-05-07".
    return PatronesFecha::formatear(iso(dia), PatronesFecha::Plantilla::corta).value_or(texto);
}

QString VistaLocacionesSinConexion::iso(const QDate &fecha)
{
    return QString::asprintf("%04d-%02d-%02d", fecha.year(), fecha.month(), fecha.day());
}

// Looks the selection up in the store on each call, so the result reflects the current copy. A
// record without an id never matches, because m_seleccion is known to hold a value by then.
std::optional<QJsonObject> VistaLocacionesSinConexion::registro() const
{
    if (!m_almacen || !m_seleccion)
        return std::nullopt;
    for (const QJsonObject &registro : m_almacen->locaciones()) {
        if (idDe(registro) == m_seleccion)
            return registro;
    }
    return std::nullopt;
}

void VistaLocacionesSinConexion::refrescar()
{
    // A refresh can make a field save (it loses the focus when the form changes), which changes
    // the store again: that change is shown once this pass is over.
    if (m_refrescando) {
        m_otraVez = true;
        return;
    }
    m_refrescando = true;
    do {
        // Cleared before the pass, so a change that arrives during it sets the flag again and
        // causes another round. The loop ends with the first pass that triggers no further change.
        m_otraVez = false;
        refrescarLista();
        refrescarDetalle();
    } while (m_otraVez);
    m_refrescando = false;
}

void VistaLocacionesSinConexion::refrescarLista()
{
    // Without a store there are no locations, so the filling loop below, which uses m_almacen
    // directly, does not run.
    const QList<QJsonObject> locaciones
        = m_almacen ? m_almacen->locaciones() : QList<QJsonObject>();
    const QSet<qint64> porSubir = m_almacen ? m_almacen->porSubir() : QSet<qint64>();
    // Rows are kept and refilled; only their number changes the list's widgets.
    while (m_listaFilas.size() > locaciones.size()) {
        FilaLocacionSinConexion *sobra = m_listaFilas.takeLast();
        sobra->hide();
        // Deleted later because the row may be the sender of the click being handled; hiding it
        // takes it off the list right away.
        sobra->deleteLater();
    }
    while (m_listaFilas.size() < locaciones.size()) {
        auto *nueva = new FilaLocacionSinConexion(m_filas->parentWidget());
        connect(nueva, &QAbstractButton::clicked, this,
                [this, nueva] { seleccionar(nueva->id()); });
        m_filas->insertWidget(m_filas->count() - 1, nueva);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        nueva->show();
        m_listaFilas.append(nueva);
    }
    for (qsizetype i = 0; i < locaciones.size(); ++i) {
        const QJsonObject &registro = locaciones.at(i);
        // A record without a readable id still gets its row, under id 0.
        const qint64 id = idDe(registro).value_or(0);
        // Read with the store's valor(), as refrescarValores() does for the form, so the row and
        // the state's field draw on the same source. A state that is not a text is passed on as an
        // empty one.
        const std::optional<QJsonValue> estado = m_almacen->valor(id, QStringLiteral("estado"));
        QString linea = Locaciones::nombreEstado(estado && estado->isString() ? estado->toString()
                                                                              : QString());
        if (porSubir.contains(id))
            linea += QStringLiteral(" · ") + tr("por subir");
        m_listaFilas.at(i)->poner(id, textoDeSinConexion(registro, QStringLiteral("nombre")), linea,
                                  m_seleccion == id);
    }
}

// Brings the form in line with the selection. It is built anew only when another location is
// selected; otherwise its widgets stay and take new values, which preserves the focus and any text
// being typed.
void VistaLocacionesSinConexion::refrescarDetalle()
{
    const std::optional<QJsonObject> elegido = registro();
    if (!elegido) {
        // Done while the form still exists: a focused field can save, and the pointers to the
        // fields are dropped before their widgets are.
        if (m_ficha)
            vaciarContenido();
        // takeWidget() passes ownership to the caller, so the old form has to be deleted here.
        if (QWidget *anterior = m_desplazable->takeWidget()) {
            anterior->hide();
            anterior->deleteLater();
        }
        m_ficha = nullptr;
        m_idFicha.reset();
        m_detalle->setCurrentWidget(m_vacio);
        return;
    }
    if (!m_ficha || m_idFicha != m_seleccion)
        construirFicha(*m_seleccion);
    m_detalle->setCurrentWidget(m_desplazable);

    m_nombre->setText(textoDeSinConexion(*elegido, QStringLiteral("nombre")));
    // Asked again on every refresh, so a change of the editing permission takes effect without
    // rebuilding the form.
    m_ficha->setEnabled(m_almacen->puedeEditar());
    refrescarPestanas();
    refrescarContenido();
}

// Builds the frame of the form: name, tab selector and an empty content area, which
// refrescarDetalle() then fills. The focus is released while m_ficha still points to the old form,
// so a pending text is saved for its own location.
void VistaLocacionesSinConexion::construirFicha(qint64 id)
{
    soltarFoco();
    if (QWidget *anterior = m_desplazable->takeWidget()) {
        anterior->hide();
        anterior->deleteLater();
    }
    m_idFicha = id;
    // The old form is about to be deleted, so all that points into it is reset. Contenido::ninguno
    // makes refrescarContenido() build the content again; m_pestana is left untouched, so the next
    // location opens on the same tab.
    m_campos.clear();
    m_tipoContenido = Contenido::ninguno;
    m_claveContenido.clear();
    m_definiciones = QJsonArray();
    m_rangos = nullptr;
    m_filaAgregar = nullptr;
    m_editorDesde = nullptr;
    m_editorHasta = nullptr;

    m_ficha = new QWidget;
    m_ficha->setObjectName(QStringLiteral("formulario"));
    auto *columna = new QVBoxLayout(m_ficha);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(14);

    m_nombre = textoPlano(QString(), m_ficha);
    m_nombre->setObjectName(QStringLiteral("nombre"));
    m_nombre->setFont(escalada(m_nombre->font(), 1.25, QFont::DemiBold));
    columna->addWidget(m_nombre);

    m_pestanas = new QTabBar(m_ficha);
    m_pestanas->setObjectName(QStringLiteral("pestanas"));
    m_pestanas->setDrawBase(false);
    m_pestanas->setExpanding(false);
    m_pestanas->setStyleSheet(estiloSegmentos);
    // Needed besides currentChanged because a QTabBar makes its first tab current by itself. When
    // m_pestana matches no segment, clicking that tab changes no index, and only this signal
    // reports it. The index is -1 for a click outside the tabs.
    connect(m_pestanas, &QTabBar::tabBarClicked, this, [this](int indice) {
        if (indice >= 0)
            elegirPestana(m_pestanas->tabData(indice).toString());
    });
    // Covers changes made without a click, such as by keyboard. m_actualizando filters out those
    // that refrescarPestanas() causes while it removes, adds or selects tabs. After a click both
    // signals may arrive, and elegirPestana() ignores the second.
    connect(m_pestanas, &QTabBar::currentChanged, this, [this](int indice) {
        if (!m_actualizando && indice >= 0)
            elegirPestana(m_pestanas->tabData(indice).toString());
    });
    columna->addWidget(m_pestanas, 0, Qt::AlignLeft);

    auto *contenido = new QWidget(m_ficha);
    contenido->setObjectName(QStringLiteral("contenido"));
    m_contenido = new QVBoxLayout(contenido);
    m_contenido->setContentsMargins(0, 0, 0, 0);
    m_contenido->setSpacing(0);
    columna->addWidget(contenido);
    columna->addStretch(1);

    // The scroll area takes ownership of the form, which is handed over once its layout is in
    // place.
    m_desplazable->setWidget(m_ficha);
}

void VistaLocacionesSinConexion::refrescarPestanas()
{
    // One segment per group, then availability; rebuilt only when the groups' titles or keys
    // change, so a click in progress is not lost to an unrelated change of the store.
    QList<std::pair<QString, QString>> segmentos;
    // Titles are shown as written: an "&" is no shortcut here.
    const auto literal = [](QString titulo) {
        // "Sala & patio" is stored in the tab as "Sala && patio". The comparison below uses the
        // doubled form too, since tabText() returns the text as it was set.
        return titulo.replace(u'&', QStringLiteral("&&"));
    };
    for (const QJsonObject &grupo : m_almacen->grupos())
        segmentos.append({textoDeSinConexion(grupo, QStringLiteral("clave")),
                          literal(textoDeSinConexion(grupo, QStringLiteral("titulo")))});
    segmentos.append({pestanaDisponibilidad, tr("Disponibilidad")});

    m_actualizando = true;
    bool iguales = m_pestanas->count() == segmentos.size();
    for (int i = 0; iguales && i < m_pestanas->count(); ++i) {
        iguales = m_pestanas->tabData(i).toString() == segmentos.at(i).first
            && m_pestanas->tabText(i) == segmentos.at(i).second;
    }
    if (!iguales) {
        while (m_pestanas->count() > 0)
            m_pestanas->removeTab(0);
        for (const auto &[clave, titulo] : segmentos) {
            const int indice = m_pestanas->addTab(titulo);
            m_pestanas->setTabData(indice, clave);
        }
    }
    // Stays at -1 when no segment has the chosen key, for instance after its group has gone. The
    // bar then keeps its own current tab, and the "ninguna" property makes it look unselected.
    int elegida = -1;
    for (int i = 0; i < m_pestanas->count(); ++i) {
        if (m_pestanas->tabData(i).toString() == m_pestana) {
            elegida = i;
            break;
        }
    }
    if (elegida >= 0)
        m_pestanas->setCurrentIndex(elegida);
    const bool ninguna = elegida < 0;
    if (m_pestanas->property("ninguna").toBool() != ninguna) {
        m_pestanas->setProperty("ninguna", ninguna);
        // A style sheet selector on a dynamic property is not evaluated again when the property
        // changes; unpolishing and polishing applies it anew. This runs only when the value really
        // differs.
        m_pestanas->style()->unpolish(m_pestanas);
        m_pestanas->style()->polish(m_pestanas);
        m_pestanas->update();
    }
    m_actualizando = false;
}

void VistaLocacionesSinConexion::elegirPestana(const QString &clave)
{
    // The same key is accepted again while no content is built, so that a click can still fill an
    // empty content area.
    if (clave == m_pestana && m_tipoContenido != Contenido::ninguno)
        return;
    // Saving the focused field may refresh the whole view at once, and that refresh must still see
    // the old tab; m_pestana changes only afterwards.
    soltarFoco();
    m_pestana = clave;
    refrescarPestanas();
    refrescarContenido();
}

// Empties the content area and forgets everything that pointed into it. It needs a built form,
// since m_contenido belongs to it. The widgets are deleted later, but the pointers are cleared now
// so that no refresh in between uses them.
void VistaLocacionesSinConexion::vaciarContenido()
{
    soltarFoco();
    vaciar(m_contenido);
    m_campos.clear();
    m_definiciones = QJsonArray();
    m_claveContenido.clear();
    m_rangos = nullptr;
    m_filaAgregar = nullptr;
    m_editorDesde = nullptr;
    m_editorHasta = nullptr;
    m_tipoContenido = Contenido::ninguno;
}

// Shows the content of the chosen tab: the availability section, the fields of the matching group,
// or nothing when no group has that key. In the last case m_pestana is kept, so the fields return
// if the group does.
void VistaLocacionesSinConexion::refrescarContenido()
{
    if (m_pestana == pestanaDisponibilidad) {
        if (m_tipoContenido != Contenido::disponibilidad) {
            vaciarContenido();
            construirDisponibilidad();
        }
        refrescarDisponibilidad();
        return;
    }
    std::optional<QJsonObject> grupo;
    for (const QJsonObject &candidato : m_almacen->grupos()) {
        if (textoDeSinConexion(candidato, QStringLiteral("clave")) == m_pestana) {
            grupo = candidato;
            break;
        }
    }
    if (!grupo) {
        if (m_tipoContenido != Contenido::ninguno)
            vaciarContenido();
        return;
    }
    const QJsonValue campos = grupo->value(u"campos");
    const QJsonArray definiciones = campos.isArray() ? campos.toArray() : QJsonArray();
    // The fields are built again only when their definitions change; otherwise they take the
    // store's values in place.
    if (m_tipoContenido != Contenido::grupo || m_claveContenido != m_pestana
        || m_definiciones != definiciones) {
        vaciarContenido();
        construirGrupo(*grupo);
    }
    refrescarValores();
}

// Stores the key and definitions it builds from; refrescarContenido() compares against them to
// decide whether these widgets can stay. The fields get their current values from
// refrescarValores() afterwards.
void VistaLocacionesSinConexion::construirGrupo(const QJsonObject &grupo)
{
    m_tipoContenido = Contenido::grupo;
    m_claveContenido = m_pestana;
    const QJsonValue campos = grupo.value(u"campos");
    m_definiciones = campos.isArray() ? campos.toArray() : QJsonArray();

    auto *seccion = new QWidget;
    seccion->setObjectName(QStringLiteral("grupo"));
    auto *rejilla = new QGridLayout(seccion);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setHorizontalSpacing(12);
    rejilla->setVerticalSpacing(12);
    rejilla->setColumnStretch(0, 1);
    rejilla->setColumnStretch(1, 1);
    int posicion = 0;
    for (const QJsonValue &definicion : std::as_const(m_definiciones)) {
        QWidget *campo = crearCampo(definicion.toObject());
        // Two fields per row, filled left to right: positions 0 and 1 are in row 0, positions 2
        // and 3 in row 1. Top alignment keeps a short field level with a taller neighbour.
        rejilla->addWidget(campo, posicion / 2, posicion % 2, Qt::AlignTop);
        ++posicion;
    }
    m_contenido->addWidget(seccion);
    // Shown now, not once the event loop gets to it: the store's next signal finds it on screen.
    seccion->show();
}

// Creates the widget for one definition and records it in m_campos with exactly one of casilla,
// opciones or texto set, which is how refrescarValores() knows its kind. A type other than "check"
// or "select" becomes a text field. m_idFicha must be set.
QWidget *VistaLocacionesSinConexion::crearCampo(const QJsonObject &definicion)
{
    const QString clave = textoDeSinConexion(definicion, QStringLiteral("clave"));
    const QJsonValue etiquetaValor = definicion.value(u"etiqueta");
    const QString etiqueta = etiquetaValor.isString() ? etiquetaValor.toString() : clave;
    const QString tipo = textoDeSinConexion(definicion, QStringLiteral("tipo"));
    // Captured by value in the handlers below, so a save that comes while the selection changes
    // still goes to the location this field was built for.
    const qint64 id = *m_idFicha;
    QPointer<LocacionesSinConexion> almacen = m_almacen;
    Campo campo;
    campo.clave = clave;

    if (tipo == u"check") {
        auto *casilla = new QCheckBox(QString(etiqueta).replace(u'&', QStringLiteral("&&")));
        casilla->setObjectName(QStringLiteral("campo-") + clave);
        // clicked is emitted for the user's action and not for setChecked(), so refreshing the
        // value does not write it back to the store.
        connect(casilla, &QCheckBox::clicked, this, [almacen, id, clave](bool marcada) {
            if (almacen)
                almacen->cambiar(id, clave, QJsonValue(marcada));
        });
        campo.casilla = casilla;
        m_campos.append(campo);
        return casilla;
    }
    if (tipo == u"select") {
        auto *caja = new QWidget;
        caja->setObjectName(QStringLiteral("campo-") + clave);
        auto *columna = new QVBoxLayout(caja);
        columna->setContentsMargins(0, 0, 0, 0);
        columna->setSpacing(3);
        QLabel *titulo = rotulo(etiqueta, 0.85, caja);
        titulo->setTextFormat(Qt::PlainText);
        columna->addWidget(titulo);
        auto *opciones = new QComboBox(caja);
        opciones->setAccessibleName(etiqueta);
        for (const auto &[llave, texto] : opcionesDe(definicion.value(u"opciones")))
            opciones->addItem(texto, llave);
        // activated reports only a choice made by the user. What is saved is the option's key kept
        // as item data, not the text shown.
        connect(opciones, &QComboBox::activated, this, [almacen, id, clave, opciones](int indice) {
            if (almacen && indice >= 0)
                almacen->cambiar(id, clave, QJsonValue(opciones->itemData(indice).toString()));
        });
        columna->addWidget(opciones);
        campo.opciones = opciones;
        m_campos.append(campo);
        return caja;
    }
    auto *texto = new CampoLocacion(etiqueta, textual(m_almacen->valor(id, clave)), QString(),
                                    tipo == u"area", 3);
    texto->setObjectName(QStringLiteral("campo-") + clave);
    // The label is the service's text, shown as it is written.
    for (QLabel *rotuloCampo : texto->findChildren<QLabel *>())
        rotuloCampo->setTextFormat(Qt::PlainText);
    // The value is saved as a JSON text, even where the store held a number that textual() had
    // turned into one.
    connect(texto, &CampoLocacion::guardado, this, [almacen, id, clave](const QString &valor) {
        if (almacen)
            almacen->cambiar(id, clave, QJsonValue(valor));
    });
    campo.texto = texto;
    m_campos.append(campo);
    return texto;
}

// Puts the store's values into the existing widgets. Signals of check boxes and selectors are
// blocked meanwhile, so that showing a value is not taken for a change.
void VistaLocacionesSinConexion::refrescarValores()
{
    const qint64 id = *m_idFicha;
    for (const Campo &campo : std::as_const(m_campos)) {
        const std::optional<QJsonValue> valor = m_almacen->valor(id, campo.clave);
        if (campo.casilla) {
            const QSignalBlocker bloqueo(campo.casilla);
            // Only a JSON true ticks the box; a missing value, a null or the text "true" leaves it
            // clear.
            campo.casilla->setChecked(valor && valor->isBool() && valor->toBool());
        } else if (campo.opciones) {
            const QSignalBlocker bloqueo(campo.opciones);
            // textual() lets a stored number 2 match the option key "2". For a value that is not
            // among the options findData() returns -1, which leaves the selector with no choice
            // shown.
            campo.opciones->setCurrentIndex(campo.opciones->findData(textual(valor)));
        } else if (campo.texto) {
            // While the user types in it, the field keeps their text.
            campo.texto->setValor(textual(valor));
        }
    }
}

// Builds the section once per visit to the tab; the ranges themselves are filled in by
// refrescarDisponibilidad(). The date editors start from m_desde and m_hasta and write back to
// them, so the picked days survive a change of tab or location.
void VistaLocacionesSinConexion::construirDisponibilidad()
{
    m_tipoContenido = Contenido::disponibilidad;
    auto *seccion = new QWidget;
    seccion->setObjectName(QStringLiteral("disponibilidad"));
    auto *columna = new QVBoxLayout(seccion);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);

    auto *rangos = new QWidget(seccion);
    rangos->setObjectName(QStringLiteral("rangos"));
    m_rangos = new QVBoxLayout(rangos);
    m_rangos->setContentsMargins(0, 0, 0, 0);
    m_rangos->setSpacing(8);
    columna->addWidget(rangos);

    m_filaAgregar = new QWidget(seccion);
    m_filaAgregar->setObjectName(QStringLiteral("agregarRango"));
    auto *fila = new QHBoxLayout(m_filaAgregar);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    const auto selector = [this, fila](const QString &titulo, const QDate &dia) {
        fila->addWidget(new QLabel(titulo, m_filaAgregar));
        auto *editor = new QDateEdit(dia, m_filaAgregar);
        editor->setCalendarPopup(true);
        editor->setAccessibleName(titulo);
        fila->addWidget(editor);
        return editor;
    };
    m_editorDesde = selector(tr("Desde"), m_desde);
    m_editorDesde->setObjectName(QStringLiteral("desde"));
    connect(m_editorDesde, &QDateEdit::dateChanged, this, [this](QDate dia) { m_desde = dia; });
    m_editorHasta = selector(tr("Hasta"), m_hasta);
    m_editorHasta->setObjectName(QStringLiteral("hasta"));
    connect(m_editorHasta, &QDateEdit::dateChanged, this, [this](QDate dia) { m_hasta = dia; });
    auto *agregar = new QPushButton(tr("Agregar"), m_filaAgregar);
    agregar->setObjectName(QStringLiteral("agregar"));
    // In a dialog a push button is an auto-default one, and pressing Enter in another field could
    // trigger it.
    agregar->setAutoDefault(false);
    connect(agregar, &QPushButton::clicked, this, [this] {
        if (m_almacen && m_idFicha)
            m_almacen->agregarRango(*m_idFicha, iso(m_desde), iso(m_hasta));
    });
    fila->addWidget(agregar);
    fila->addStretch(1);
    columna->addWidget(m_filaAgregar);

    QLabel *nota = rotulo(tr("Quitar fechas necesita internet."), 0.85, seccion);
    nota->setObjectName(QStringLiteral("nota"));
    columna->addWidget(nota);
    m_contenido->addWidget(seccion);
    seccion->show();
}

// Rewrites all range lines from the selected record, unlike the group fields, which are updated in
// place. The lines hold no input, so nothing typed can be lost. m_rangos is null while the section
// is not built.
void VistaLocacionesSinConexion::refrescarDisponibilidad()
{
    const std::optional<QJsonObject> elegido = registro();
    if (!elegido || !m_rangos)
        return;
    vaciar(m_rangos);
    const QList<QJsonObject> rangos = listaDe(elegido->value(u"rangos"));
    if (rangos.isEmpty()) {
        QLabel *sinFechas
            = rotulo(tr("Sin fechas de disponibilidad."), 1.0, m_rangos->parentWidget());
        sinFechas->setObjectName(QStringLiteral("sinFechas"));
        m_rangos->addWidget(sinFechas);
        sinFechas->show();
    }
    for (const QJsonObject &rango : rangos) {
        QString linea
            = fecha(rango.value(u"desde")) + QStringLiteral(" – ") + fecha(rango.value(u"hasta"));
        // A range without an "id" is marked as still to be uploaded, so its line ends in "(por
        // subir)".
        if (!rango.contains(u"id"))
            linea += u' ' + tr("(por subir)");
        QLabel *etiqueta = textoPlano(linea, m_rangos->parentWidget());
        etiqueta->setObjectName(QStringLiteral("rango"));
        m_rangos->addWidget(etiqueta);
        etiqueta->show();
    }
    const QJsonValue biblioteca = elegido->value(u"tieneBiblioteca");
    // Adding dates needs both the permission to edit and a "tieneBiblioteca" that is a JSON true;
    // if it is missing or of another type, the row stays hidden.
    m_filaAgregar->setVisible(m_almacen->puedeEditar() && biblioteca.isBool()
                              && biblioteca.toBool());
}
