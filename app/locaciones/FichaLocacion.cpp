/*
 * Shows one location record, held as JSON, in a row of tabs whose pages are built on their first
 * visit and kept afterwards. Each page registers functions in m_refrescos that copy the record
 * into its widgets, and setFicha swaps the record and runs them all. Edits travel the other way: a
 * widget's signal sends only the changed keys through the session, and the record in the reply is
 * emitted with `cambiada` for the owner to hand back through setFicha. The saving methods are
 * coroutines that can outlive the sheet, so they check a QPointer after each wait before touching
 * it.
 */
#include "locaciones/FichaLocacion.h"

#include "almacen/Locaciones.h"
#include "locaciones/CamposLocacion.h"
#include "locaciones/ClimaLocacion.h"
#include "locaciones/CostosLocacion.h"
#include "locaciones/EstiloLocacion.h"
#include "locaciones/FotosLocacion.h"
#include "locaciones/HospitalCercano.h"
#include "locaciones/MapaLocacion.h"
#include "locaciones/VistaDiagramaSolar.h"
#include "plataforma/Escritorio.h"
#include "sesion/SesionGuion.h"

#include "comun/Error.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using EstiloLocacion::conOpacidad;
using EstiloLocacion::escalada;
using EstiloLocacion::rotulo;

namespace {

// The tab a new PestanaFicha starts on, and the one pestanaDe falls back to for an unknown key.
const QString pestanaInfo = QStringLiteral("info");

// One tab: the key that code compares and remembers, and the title in its source language,
// translated when the bar is filled.
struct Pestana
{
    const char *clave;
    const char *titulo;
};

// The order here is the order on screen, and mostrarPestana takes a key's position in pestanas()
// as its index in the bar. The titles are only marked for translation, since a static table is
// filled before a translator can be installed.
const Pestana tablaPestanas[] = {
    {"info", QT_TRANSLATE_NOOP("FichaLocacion", "Info")},
    {"fotos", QT_TRANSLATE_NOOP("FichaLocacion", "Fotos")},
    {"servicios", QT_TRANSLATE_NOOP("FichaLocacion", "Servicios")},
    {"scouting", QT_TRANSLATE_NOOP("FichaLocacion", "Reporte de scouting")},
    {"costos", QT_TRANSLATE_NOOP("FichaLocacion", "Disponibilidad y Costos")},
};

// The "Int/Ext" options: the stored value and its name. The empty value is sent as null.
struct OpcionIntExt
{
    const char *valor;
    const char *nombre;
};

// The picker looks the stored value up among these; one that is not listed leaves it with nothing
// selected.
const OpcionIntExt opcionesIntExt[] = {
    {"", QT_TRANSLATE_NOOP("FichaLocacion", "Sin especificar")},
    {"int", QT_TRANSLATE_NOOP("FichaLocacion", "Int.")},
    {"ext", QT_TRANSLATE_NOOP("FichaLocacion", "Ext.")},
    {"int-ext", QT_TRANSLATE_NOOP("FichaLocacion", "Int/Ext.")},
};

// The services and scouting groups: where each keeps its keys in the record, and the sub-path
// its changes go to (the scouting one written with a hyphen).
const QString grupoServicios = QStringLiteral("servicios");
const QString rutaServicios = QStringLiteral("servicios");
const QString grupoScouting = QStringLiteral("reporteScouting");
const QString rutaScouting = QStringLiteral("reporte-scouting");

// The services and scouting forms are no wider than this; the info tab takes the sheet's width.
constexpr int anchoGrupos = 680;

// A top-level text of the record; the empty text when absent or of another type.
QString textoDe(const QJsonObject &registro, QStringView clave)
{
    return Locaciones::texto(registro.value(clave)).value_or(QString());
}

// An object of the record; empty when absent or of another type.
QJsonObject objetoDe(const QJsonObject &registro, QStringView clave)
{
    return registro.value(clave).toObject();
}

// A text from the service as a menu entry shows it: an ampersand is a letter, not a mnemonic.
QString entradaDeMenu(const QString &texto)
{
    // "Casa & Patio" becomes "Casa && Patio", which the menu draws with one ampersand. Only the
    // label is escaped: what is saved comes from the original text.
    QString escapado = texto;
    return escapado.replace(u'&', QStringLiteral("&&"));
}

// A tab bar drawn as a segmented control: one rounded track, the chosen segment raised on it.
class BarraSegmentos : public QTabBar
{
public:
    explicit BarraSegmentos(QWidget *padre)
        : QTabBar(padre)
    {
        // paintEvent draws the whole bar, so the style's base line is turned off. Without
        // expanding, scroll buttons or elision, each segment keeps the width from tabSizeHint and
        // shows its title whole.
        setDrawBase(false);
        setExpanding(false);
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
    }

protected:
    QSize tabSizeHint(int indice) const override
    {
        // Measured in the chosen segment's weight, so choosing one never makes it wider.
        const QFontMetrics medidas(escalada(font(), 1, QFont::DemiBold));
        // Leaves 12 pixels at each side of the title and 5 above and below: a title 40 wide gives
        // a segment 64 wide.
        return {medidas.horizontalAdvance(tabText(indice)) + 24, medidas.height() + 10};
    }
    // Equal to the preferred size, so a narrow sheet does not squeeze the titles.
    QSize minimumTabSizeHint(int indice) const override { return tabSizeHint(indice); }

    void paintEvent(QPaintEvent *) override
    {
        if (count() == 0)
            return;
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        const QColor texto = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                             QPalette::WindowText);
        // The track spans from the first segment to the last. The half pixel taken off each side
        // puts the one-pixel outline on pixel centres, where antialiasing keeps it sharp.
        const QRectF pista
            = QRectF(tabRect(0).united(tabRect(count() - 1))).adjusted(0.5, 0.5, -0.5, -0.5);
        pintor.setPen(QPen(conOpacidad(texto, 0.15), 1));
        pintor.setBrush(conOpacidad(texto, 0.05));
        pintor.drawRoundedRect(pista, 6, 6);
        const int actual = currentIndex();
        // Each segment is painted over the track already drawn: first its background or divider,
        // then its title on top.
        for (int i = 0; i < count(); ++i) {
            const QRect segmento = tabRect(i);
            if (i == actual) {
                pintor.setPen(QPen(conOpacidad(texto, 0.18), 1));
                pintor.setBrush(palette().color(QPalette::Base));
                // Inset further than the track's outline, so a rim of track stays visible around
                // the raised segment.
                pintor.drawRoundedRect(QRectF(segmento).adjusted(2.5, 2.5, -2.5, -2.5), 5, 5);
            } else if (i > 0 && i - 1 != actual) {
                // A thin divider between two segments that are not chosen.
                pintor.setPen(QPen(conOpacidad(texto, 0.2), 1));
                // The raised segment's own edges separate it from its neighbours. With five
                // segments and the third chosen, only the second and the fifth get a divider at
                // their left.
                pintor.drawLine(QPointF(segmento.left() + 0.5, segmento.top() + 7),
                                QPointF(segmento.left() + 0.5, segmento.bottom() - 6));
            }
            // Set again for each title, because the shapes above leave the painter with a
            // translucent pen.
            pintor.setPen(texto);
            pintor.setFont(escalada(font(), 1, i == actual ? QFont::DemiBold : QFont::Normal));
            pintor.drawText(segmento, Qt::AlignCenter, tabText(i));
        }
    }
};

// A caption over a picker, as the form's fields have over their inputs.
QWidget *conRotulo(const QString &titulo, QWidget *control, QWidget *padre)
{
    auto *celda = new QWidget(padre);
    auto *columna = new QVBoxLayout(celda);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(3);
    columna->addWidget(rotulo(titulo, 0.85, celda));
    // The pickers are created without a parent; from here the cell owns them.
    control->setParent(celda);
    columna->addWidget(control);
    return celda;
}

// A button that opens its menu on a click and keeps the size of its title.
QToolButton *botonMenu(const QString &titulo, QWidget *padre)
{
    auto *boton = new QToolButton(padre);
    boton->setText(titulo);
    boton->setPopupMode(QToolButton::InstantPopup);
    boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    boton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The button is the menu's parent, so both are freed together; setMenu alone does not take
    // ownership.
    boton->setMenu(new QMenu(boton));
    return boton;
}

// The page of a form tab: the sheet's margins at the sides and the bottom, and the form's column
// no wider than `ancho` (none: the page's width), against the leading edge.
QWidget *pagina(QWidget *padre, QWidget *columna, std::optional<int> ancho)
{
    auto *hoja = new QWidget(padre);
    auto *fila = new QHBoxLayout(hoja);
    fila->setContentsMargins(16, 0, 16, 16);
    fila->setSpacing(0);
    columna->setParent(hoja);
    // Aligned to the top, a column shorter than the page keeps its own height instead of being
    // stretched.
    fila->addWidget(columna, 1, Qt::AlignTop);
    if (ancho) {
        columna->setMaximumWidth(*ancho);
        // What the column leaves of a wide sheet stays empty at the right.
        fila->addStretch(0);
    }
    return hoja;
}

} // namespace

// ---- PestanaFicha

PestanaFicha::PestanaFicha(QObject *parent)
    : QObject(parent)
    , m_clave(pestanaInfo)
{ }

// The signal goes out only on a real change. That ends the round trip between the tab bar and the
// sheet, and lets several listeners set the same key without answering each other.
void PestanaFicha::setClave(const QString &clave)
{
    if (clave == m_clave)
        return;
    m_clave = clave;
    Q_EMIT claveCambiada(clave);
}

// ---- FichaLocacion

FichaLocacion::FichaLocacion(const QJsonObject &ficha, SesionGuion *sesion,
                             const QStringList &tipos, const QList<QJsonObject> &biblioteca,
                             PestanaFicha *pestana, QWidget *parent)
    : QWidget(parent)
    , m_ficha(ficha)
    , m_sesion(sesion)
    , m_tipos(tipos)
    , m_biblioteca(biblioteca)
    , m_pestana(pestana ? pestana : new PestanaFicha(this))
{
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);

    m_barra = new BarraSegmentos(this);
    m_barra->setObjectName(QStringLiteral("pestanas"));
    for (const Pestana &entrada : tablaPestanas) {
        const int indice = m_barra->addTab(tr(entrada.titulo));
        // The key travels with the tab, so the handler below reads it from there and needs no
        // table of indexes.
        m_barra->setTabData(indice, QString::fromLatin1(entrada.clave));
    }
    auto *margenBarra = new QHBoxLayout;
    margenBarra->setContentsMargins(12, 12, 12, 12);
    margenBarra->addWidget(m_barra);
    margenBarra->addStretch();
    pila->addLayout(margenBarra);

    m_desplazable = new QScrollArea(this);
    m_desplazable->setObjectName(QStringLiteral("contenido"));
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    // The page is resized to the viewport's width, so it scrolls vertically only.
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pila->addWidget(m_desplazable, 1);

    // Connected after the tabs are added: adding the first one makes it current, and that would
    // otherwise overwrite the key remembered in m_pestana with "info".
    connect(m_barra, &QTabBar::currentChanged, this, [this](int indice) {
        if (indice < 0)
            return;
        const QString clave = m_barra->tabData(indice).toString();
        if (m_pestana)
            m_pestana->setClave(clave);
        // When setClave changed the key, its signal has already shown the page and this call
        // returns early. It does the work when m_pestana is null or already held the key.
        mostrarPestana(clave);
    });
    connect(m_pestana, &PestanaFicha::claveCambiada, this, &FichaLocacion::mostrarPestana);
    // Opens on the tab m_pestana remembers, so an owner that passes the same object to the next
    // sheet keeps the user's place.
    mostrarPestana(m_pestana->clave());
}

FichaLocacion::~FichaLocacion() = default;

const QStringList &FichaLocacion::pestanas()
{
    // Built once, on the first call, and returned by reference from then on.
    static const QStringList claves = [] {
        QStringList lista;
        for (const Pestana &entrada : tablaPestanas)
            lista.append(QString::fromLatin1(entrada.clave));
        return lista;
    }();
    return claves;
}

QString FichaLocacion::pestanaDe(const QString &clave)
{
    // Keeps a remembered key that no tab has from reaching the bar, where its index would be -1.
    return pestanas().contains(clave) ? clave : pestanaInfo;
}

void FichaLocacion::setFicha(const QJsonObject &ficha)
{
    // The record is replaced before the refreshers run, since they read m_ficha at the moment they
    // are called.
    m_ficha = ficha;
    mostrarFicha();
}

void FichaLocacion::mostrarFicha()
{
    // The refreshers hold plain pointers to widgets in the pages. That holds because pages are
    // hidden and kept in m_paginas, not deleted, while the sheet lives; code that drops a page
    // must drop its refreshers too. Pages not on screen are refreshed as well.
    for (const std::function<void()> &refrescar : std::as_const(m_refrescos))
        refrescar();
}

// Runs the function once right away, so the widget starts with the record's value, and again at
// each mostrarFicha. Widgets that receive the whole record in their constructor are appended to
// m_refrescos directly, as a first run would only repeat that.
void FichaLocacion::alCambiar(std::function<void()> refrescar)
{
    refrescar();
    m_refrescos.append(std::move(refrescar));
}

void FichaLocacion::mostrarPestana(const QString &clave)
{
    const QString mostrada = pestanaDe(clave);
    {
        // The bar may be following m_pestana rather than the user; unblocked, the new index would
        // come back through currentChanged.
        const QSignalBlocker callada(m_barra);
        m_barra->setCurrentIndex(int(pestanas().indexOf(mostrada)));
    }
    // Both conditions matter: the scroll area has no widget until the first page is placed.
    if (mostrada == m_mostrada && m_desplazable->widget())
        return;
    m_mostrada = mostrada;
    // A null pointer stands for a tab not visited yet; building it here puts off the cost of its
    // widgets and of whatever they load.
    QWidget *nueva = m_paginas.value(mostrada);
    if (!nueva) {
        nueva = construir(mostrada);
        m_paginas.insert(mostrada, nueva);
    }
    // The page that leaves is kept, hidden, for the next visit; a field in it that had the focus
    // saves as it loses it.
    if (QWidget *anterior = m_desplazable->takeWidget()) {
        // setWidget deletes the widget it replaces, so the old page is taken out first. With the
        // sheet as its parent it is still freed when the sheet goes.
        anterior->hide();
        anterior->setParent(this);
    }
    m_desplazable->setWidget(nueva);
    // A widget placed in a scroll area that is already visible stays hidden until shown, and a
    // returning page was hidden when it left.
    nueva->show();
}

// A key added to the table of tabs needs its case here; without one its tab would show a second
// info page.
QWidget *FichaLocacion::construir(const QString &pestana)
{
    if (pestana == u"fotos")
        return construirFotos();
    if (pestana == u"servicios")
        return construirServicios();
    if (pestana == u"scouting")
        return construirScouting();
    if (pestana == u"costos")
        return construirCostos();
    return construirInfo();
}

// A field for a top-level text of the record, with its key as object name. An emptied field is
// sent as an empty text, unlike those made by `campo`, which send null.
CampoLocacion *FichaLocacion::campoInfo(const QString &clave, const QString &titulo,
                                        const QString &prompt)
{
    auto *campo = new CampoLocacion(titulo, textoDe(m_ficha, clave), prompt, false, 3, {});
    campo->setObjectName(clave);
    connect(campo, &CampoLocacion::guardado, this, [this, clave](const QString &texto) {
        guardar({{clave, texto}});
    });
    alCambiar([this, campo, clave] { campo->setValor(textoDe(m_ficha, clave)); });
    return campo;
}

QWidget *FichaLocacion::construirInfo()
{
    auto *columna = new QWidget;
    auto *info = new QVBoxLayout(columna);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(10);

    info->addWidget(
        campoInfo(QStringLiteral("nombre"), tr("Nombre"), tr("Ej. Casa de la colonia Roma")));

    // The state and interior/exterior pickers save as soon as the user picks.
    auto *estado = new QComboBox;
    estado->setObjectName(QStringLiteral("estado"));
    estado->setAccessibleName(tr("Estado"));
    for (const QString &clave : Locaciones::estados())
        estado->addItem(Locaciones::nombreEstado(clave), clave);
    // `activated` is emitted only for the user's picks, so the refresher below can set the index
    // without causing a save.
    connect(estado, &QComboBox::activated, this, [this, estado](int indice) {
        const QString elegido = estado->itemData(indice).toString();
        // Picking the stored state again sends nothing. A record with no state shows "candidata"
        // but compares as empty, so picking that entry does save it.
        if (elegido != textoDe(m_ficha, u"estado"))
            guardar({{QStringLiteral("estado"), elegido}});
    });
    alCambiar([this, estado] {
        const std::optional<QString> guardado = Locaciones::texto(m_ficha.value(u"estado"));
        // A state that is none of the five selects no entry.
        estado->setCurrentIndex(estado->findData(guardado.value_or(QStringLiteral("candidata"))));
    });

    auto *intExt = new QComboBox;
    intExt->setObjectName(QStringLiteral("intExt"));
    intExt->setAccessibleName(tr("Int/Ext"));
    for (const OpcionIntExt &opcion : opcionesIntExt)
        intExt->addItem(tr(opcion.nombre), QString::fromLatin1(opcion.valor));
    connect(intExt, &QComboBox::activated, this, [this, intExt](int indice) {
        const QString elegido = intExt->itemData(indice).toString();
        // Absent, null and the empty option all compare as empty, so choosing "Sin especificar" on
        // an unspecified record sends nothing.
        if (elegido == textoDe(m_ficha, u"intExt"))
            return;
        guardar({{QStringLiteral("intExt"),
                  elegido.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(elegido)}});
    });
    alCambiar([this, intExt] {
        // Null and absent are both "Sin especificar".
        intExt->setCurrentIndex(intExt->findData(textoDe(m_ficha, u"intExt")));
    });

    auto *pickers = new QHBoxLayout;
    pickers->setSpacing(14);
    pickers->addWidget(conRotulo(tr("Estado"), estado, columna), 0, Qt::AlignVCenter);
    pickers->addWidget(conRotulo(tr("Int/Ext"), intExt, columna), 0, Qt::AlignVCenter);
    pickers->addStretch();
    info->addLayout(pickers);

    auto *tipo = new QHBoxLayout;
    tipo->setSpacing(8);
    tipo->addWidget(campoInfo(QStringLiteral("tipoLocacion"), tr("Tipo de locación"),
                              tr("Ej. Casa, Bosque, Mercado…")),
                    1, Qt::AlignBottom);
    QToolButton *sugerencias = botonMenu(tr("Sugerencias"), columna);
    sugerencias->setObjectName(QStringLiteral("sugerencias"));
    // A suggestion is saved directly, without passing through the text field beside it; the field
    // shows it once the owner hands the updated record back.
    for (const QString &entrada : std::as_const(m_tipos)) {
        connect(sugerencias->menu()->addAction(entradaDeMenu(entrada)), &QAction::triggered, this,
                [this, entrada] {
                    guardar({{QStringLiteral("tipoLocacion"), entrada}});
                });
    }
    tipo->addWidget(sugerencias, 0, Qt::AlignBottom);
    info->addLayout(tipo);

    // With an empty library the button is not created at all. The library and the suggestions are
    // read only while this page is built, so they stay as they were given to the constructor.
    if (!m_biblioteca.isEmpty()) {
        QToolButton *asociacion = botonMenu(tr("Asociar con locación de la Biblioteca…"), columna);
        asociacion->setObjectName(QStringLiteral("biblioteca"));
        for (const QJsonObject &entrada : std::as_const(m_biblioteca)) {
            const qint64 id = Locaciones::entero(entrada.value(u"id")).value_or(0);
            connect(asociacion->menu()->addAction(entradaDeMenu(textoDe(entrada, u"nombre"))),
                    &QAction::triggered, this, [this, id] { asociar(id); });
        }
        info->addWidget(asociacion, 0, Qt::AlignLeft);
    }

    auto *mapa = new MapaLocacion(m_ficha, columna);
    // The map reports its changes as an object of record keys, which is sent in one request as it
    // comes.
    connect(mapa, &MapaLocacion::guardado, this,
            [this](const QJsonObject &cambios) { guardar(cambios); });
    m_refrescos.append([this, mapa] { mapa->setFicha(m_ficha); });
    info->addWidget(mapa);

    // Two fields sharing a row in equal widths.
    const auto par = [this, info](const QString &clave1, const QString &titulo1,
                                  const QString &clave2, const QString &titulo2) {
        auto *fila = new QHBoxLayout;
        fila->setSpacing(14);
        fila->addWidget(campoInfo(clave1, titulo1), 1, Qt::AlignVCenter);
        fila->addWidget(campoInfo(clave2, titulo2), 1, Qt::AlignVCenter);
        info->addLayout(fila);
    };
    par(QStringLiteral("calle"), tr("Calle y número"), QStringLiteral("colonia"),
        tr("Colonia / localidad / barrio"));
    par(QStringLiteral("ciudad"), tr("Ciudad"), QStringLiteral("pais"), tr("País"));

    info->addSpacing(4);
    info->addWidget(rotulo(tr("Contacto"), 0.85, columna, QFont::DemiBold));
    auto *contacto = new QHBoxLayout;
    contacto->setSpacing(14);
    const std::pair<const char *, QString> clavesContacto[]
        = {{"nombre", tr("Nombre")}, {"telefono", tr("Teléfono")}, {"email", tr("Email")}};
    for (const auto &[nombreClave, titulo] : clavesContacto) {
        const QString clave = QString::fromLatin1(nombreClave);
        // Reads the record anew at each call, so the refresher gets the current contact and not
        // the one from when the page was built. It captures its own copy of the key because it
        // outlives the loop.
        const auto valor = [this, clave] {
            return textoDe(objetoDe(m_ficha, u"contacto"), clave);
        };
        auto *campo = new CampoLocacion(titulo, valor(), {}, false, 3, {});
        // The prefix keeps the contact's "nombre" apart from the location's own field of that
        // object name.
        campo->setObjectName(QStringLiteral("contacto-") + clave);
        // Only the key edited travels: the service merges it into the stored contact.
        connect(campo, &CampoLocacion::guardado, this, [this, clave](const QString &texto) {
            guardar({{QStringLiteral("contacto"), QJsonObject {{clave, texto}}}});
        });
        alCambiar([campo, valor] { campo->setValor(valor()); });
        contacto->addWidget(campo, 1, Qt::AlignVCenter);
    }
    info->addLayout(contacto);

    auto *notas = new CampoLocacion(tr("Notas"), textoDe(m_ficha, u"notas"), {}, true, 3, {});
    notas->setObjectName(QStringLiteral("notas"));
    connect(notas, &CampoLocacion::guardado, this, [this](const QString &texto) {
        guardar({{QStringLiteral("notas"), texto}});
    });
    alCambiar([this, notas] { notas->setValor(textoDe(m_ficha, u"notas")); });
    info->addWidget(notas);

    auto *final = new QHBoxLayout;
    final->addStretch();
    auto *borrarBoton = new QPushButton(tr("Borrar locación"), columna);
    borrarBoton->setObjectName(QStringLiteral("borrarLocacion"));
    // In a dialog, an auto-default button can be pressed by the Enter key; deletion has to be a
    // deliberate click.
    borrarBoton->setAutoDefault(false);
    // Destructive: its title in red.
    QPalette rojo = borrarBoton->palette();
    rojo.setColor(QPalette::ButtonText, QColor(220, 38, 38));
    borrarBoton->setPalette(rojo);
    connect(borrarBoton, &QPushButton::clicked, this, &FichaLocacion::preguntarBorrar);
    final->addWidget(borrarBoton);
    info->addLayout(final);
    info->addStretch(1);

    return pagina(this, columna, std::nullopt);
}

// A text field inside one of the record's groups. It reads under `grupo` and saves to `ruta`,
// which can differ: the scouting fields read from "reporteScouting" and send to
// "reporte-scouting". The key is also the object name.
CampoLocacion *FichaLocacion::campo(const QString &clave, const QString &titulo,
                                    const QString &grupo, const QString &ruta, int filas,
                                    const QString &ayuda)
{
    const auto valor = [this, clave, grupo] {
        return textoDe(objetoDe(m_ficha, grupo), clave);
    };
    auto *campo = new CampoLocacion(titulo, valor(), {}, true, filas, ayuda);
    campo->setObjectName(clave);
    connect(campo, &CampoLocacion::guardado, this, [this, clave, ruta](const QString &texto) {
        // An emptied field clears the key.
        guardarGrupo(ruta,
                     {{clave, texto.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(texto)}});
    });
    alCambiar([campo, valor] { campo->setValor(valor()); });
    return campo;
}

QWidget *FichaLocacion::construirServicios()
{
    auto *columna = new QWidget;
    auto *servicios = new QVBoxLayout(columna);
    servicios->setContentsMargins(0, 0, 0, 0);
    servicios->setSpacing(14);
    // Fixes the group and its sub-path, so each field below names only its key, title, height in
    // rows and help text.
    const auto enGrupo
        = [this](const char *clave, const QString &titulo, int filas, const QString &ayuda = {}) {
              return campo(QString::fromLatin1(clave), titulo, grupoServicios, rutaServicios, filas,
                           ayuda);
          };
    servicios->addWidget(enGrupo("estacionamiento", tr("Estacionamiento"), 2));
    servicios->addWidget(
        enGrupo("iluminacion_electricidad", tr("Iluminación y electricidad"), 3,
                tr("Tomas disponibles, ubicación del tablero, capacidad eléctrica por verificar, "
                   "distancia para cableado, iluminación existente y espacio para generador.")));
    servicios->addWidget(enGrupo("notas_servicios", tr("Notas sobre servicios"), 2));
    servicios->addWidget(enGrupo("uso_espacios", tr("Uso de espacios"), 2));

    auto *rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(14);
    rejilla->setVerticalSpacing(14);
    rejilla->addWidget(enGrupo("banos", tr("Baños"), 2), 0, 0);
    rejilla->addWidget(enGrupo("camerinos", tr("Camerinos"), 2), 0, 1);
    rejilla->addWidget(enGrupo("catering", tr("Catering"), 2), 1, 0);
    rejilla->addWidget(enGrupo("base_camp", tr("Base camp"), 2), 1, 1);
    servicios->addLayout(rejilla);

    auto *hospital = new HospitalCercano(m_ficha, columna);
    // The hospital block reads from the whole record but its changes belong to the services group,
    // so they go to that sub-path together in one request.
    connect(hospital, &HospitalCercano::guardado, this,
            [this](const QJsonObject &cambios) { guardarGrupo(rutaServicios, cambios); });
    m_refrescos.append([this, hospital] { hospital->setFicha(m_ficha); });
    servicios->addWidget(hospital);
    servicios->addStretch(1);

    return pagina(this, columna, anchoGrupos);
}

QWidget *FichaLocacion::construirScouting()
{
    auto *columna = new QWidget;
    auto *scouting = new QVBoxLayout(columna);
    scouting->setContentsMargins(0, 0, 0, 0);
    scouting->setSpacing(14);
    const auto enGrupo = [this](const char *clave, const QString &titulo, int filas,
                                const QString &ayuda = {}) {
        return campo(QString::fromLatin1(clave), titulo, grupoScouting, rutaScouting, filas, ayuda);
    };
    scouting->addWidget(enGrupo("notas_generales", tr("Notas generales"), 3));
    scouting->addWidget(enGrupo("observaciones_sonido", tr("Observaciones de sonido"), 2,
                                tr("Tráfico, aviones, maquinaria, vecinos, etcétera.")));
    scouting->addWidget(enGrupo(
        "luz_natural", tr("Luz natural"), 3,
        tr("Orientación del sol, horas de luz directa, sombras, cambios durante el día, ventanas "
           "y posibilidad de oscurecer los espacios.")));

    // The sun over the place today. The diagram takes its place once and for all, so a new
    // position means a new diagram.
    m_diagrama = nullptr;
    // The first run happens inside this call, after the daylight field is added and before the
    // access field, and that is what places the diagram between them. Moving the call moves the
    // diagram.
    alCambiar([this, scouting] {
        const std::optional<double> latitud = Locaciones::numero(m_ficha.value(u"latitud"));
        const std::optional<double> longitud = Locaciones::numero(m_ficha.value(u"longitud"));
        // Each save brings a new record, mostly with the same position; the diagram is then left
        // in place. Two absent coordinates also compare equal, while going from no latitude to
        // 19.4 builds a new one.
        if (m_diagrama && latitud == m_latitudDiagrama && longitud == m_longitudDiagrama)
            return;
        m_latitudDiagrama = latitud;
        m_longitudDiagrama = longitud;
        // Today where the user is: in the evening west of Greenwich, UTC is already tomorrow.
        auto *nuevo
            = new VistaDiagramaSolar(latitud, longitud, ClimaLocacion::hoy(), std::nullopt, false);
        nuevo->setObjectName(QStringLiteral("diagramaSolar"));
        if (!m_diagrama) {
            scouting->addWidget(nuevo);
        } else {
            // replaceWidget keeps the position in the column and returns the old layout item,
            // which the caller must delete. The old diagram is not freed by that, so it is deleted
            // on the next line.
            delete scouting->replaceWidget(m_diagrama, nuevo);
            delete m_diagrama;
        }
        m_diagrama = nuevo;
    });

    scouting->addWidget(enGrupo("accesos_carga", tr("Accesos y carga"), 2));
    scouting->addWidget(enGrupo("clima_entorno", tr("Clima y entorno"), 2));
    scouting->addWidget(enGrupo("seguridad_accesibilidad", tr("Seguridad y accesibilidad"), 2));
    scouting->addWidget(
        enGrupo("conectividad", tr("Conectividad"), 2,
                tr("Señal celular por operador, internet disponible y zonas sin cobertura.")));
    scouting->addStretch(1);

    return pagina(this, columna, anchoGrupos);
}

QWidget *FichaLocacion::construirFotos()
{
    // This page receives the session itself, and the sheet only passes on the records and notices
    // it emits. It is created without a parent because `pagina` gives it one.
    auto *fotos = new FotosLocacion(m_ficha, m_sesion);
    connect(fotos, &FotosLocacion::cambiada, this, &FichaLocacion::cambiada);
    connect(fotos, &FotosLocacion::avisar, this, &FichaLocacion::avisar);
    m_refrescos.append([this, fotos] { fotos->setFicha(m_ficha); });
    return pagina(this, fotos, std::nullopt);
}

QWidget *FichaLocacion::construirCostos()
{
    // Wired like the photos page: its changed records reach the owner through the sheet's own
    // signal and come back by the refresher.
    auto *costos = new CostosLocacion(m_ficha, m_sesion);
    connect(costos, &CostosLocacion::cambiada, this, &FichaLocacion::cambiada);
    connect(costos, &CostosLocacion::avisar, this, &FichaLocacion::avisar);
    m_refrescos.append([this, costos] { costos->setFicha(m_ficha); });
    return pagina(this, costos, std::nullopt);
}

void FichaLocacion::preguntarBorrar()
{
    // Nothing to ask about when nothing could be deleted.
    if (!Locaciones::id(m_ficha)) {
        Q_EMIT avisar(Locaciones::avisoSinId());
        return;
    }
    // A refusal ends here with nothing sent. The question is asked before the request because
    // `borrar` itself does not ask.
    if (!Escritorio::actual().confirmar(
            tr("¿Borrar esta locación?"),
            tr("No borra la entrada del catálogo ni las escenas que ya la usan."), tr("Borrar")))
        return;
    borrar();
}

// Builds the path of a request from the record's id. On failure it has already told the user, so
// callers only need to stop.
std::optional<QString> FichaLocacion::subruta(const QString &resto)
{
    // A record without an integer id names no location: any number in its place would address
    // another one.
    const std::optional<qint64> id = Locaciones::id(m_ficha);
    if (!id || !m_sesion) {
        Q_EMIT avisar(Locaciones::avisoSinId());
        return std::nullopt;
    }
    // With id 42, an empty `resto` gives "42", the record itself, and "/servicios" gives
    // "42/servicios".
    return QString::number(*id) + resto;
}

// Saves top-level keys of the record. The changes are taken by value because the coroutine goes on
// after the caller's temporaries are gone; a reference would dangle at the first wait.
QCoro::Task<> FichaLocacion::guardar(QJsonObject cambios)
{
    const std::optional<QString> ruta = subruta({});
    if (!ruta) {
        // A picker shows the stored value again; a field keeps what the user typed.
        mostrarFicha();
        co_return;
    }
    // The sheet can be closed while the request is under way. After the wait, no member may be
    // used until this pointer is seen to be set.
    QPointer<FichaLocacion> yo(this);
    QJsonObject respuesta;
    try {
        respuesta = co_await m_sesion->locaciones(QStringLiteral("PATCH"), *ruta, cambios);
    } catch (const Error &error) {
        if (!yo)
            co_return;
        // Puts the pickers back on the stored value, since the choice they show was not saved.
        yo->mostrarFicha();
        Q_EMIT yo->avisar(error.descripcion());
        co_return;
    }
    if (!yo)
        co_return;
    const QJsonValue locacion = respuesta.value(u"locacion");
    if (locacion.isObject()) {
        // The owner's handler runs inside this emission and may destroy the sheet, hence the
        // second check. The widgets change only if that handler calls setFicha.
        Q_EMIT cambiada(locacion.toObject());
        if (!yo)
            co_return;
    } else {
        // Without a record in the reply there is nothing to hand to the owner, so the widgets
        // return to the record already held.
        mostrarFicha();
    }
    // The service's own word when it has one, such as a name already taken.
    Q_EMIT avisar(Locaciones::texto(respuesta.value(u"aviso")).value_or(tr("Guardado")));
}

// Saves keys of one group under its own sub-path, with `ruta` given without a slash. Unlike
// `guardar`, a failure does not refresh the widgets, so the text the user typed stays in the field
// to be sent again.
QCoro::Task<> FichaLocacion::guardarGrupo(QString ruta, QJsonObject cambios)
{
    const std::optional<QString> completa = subruta(QStringLiteral("/") + ruta);
    if (!completa)
        co_return;
    QPointer<FichaLocacion> yo(this);
    QJsonObject respuesta;
    try {
        respuesta = co_await m_sesion->locaciones(QStringLiteral("PATCH"), *completa, cambios);
    } catch (const Error &error) {
        if (yo)
            Q_EMIT yo->avisar(error.descripcion());
        co_return;
    }
    if (!yo)
        co_return;
    // A group's reply is the whole record.
    Q_EMIT cambiada(respuesta);
    // Checked again because the owner may have closed the sheet while handling the new record.
    if (yo)
        Q_EMIT yo->avisar(tr("Guardado"));
}

// Links the location to a library entry. Success brings no notice: the user sees it in the fields
// once the owner hands back the record from the reply, and a reply without one changes nothing.
QCoro::Task<> FichaLocacion::asociar(qint64 bibliotecaId)
{
    const std::optional<QString> ruta = subruta(QStringLiteral("/biblioteca"));
    if (!ruta)
        co_return;
    QPointer<FichaLocacion> yo(this);
    const QJsonObject cuerpo {{QStringLiteral("bibliotecaId"), bibliotecaId}};
    QJsonObject respuesta;
    try {
        respuesta = co_await m_sesion->locaciones(QStringLiteral("POST"), *ruta, cuerpo);
    } catch (const Error &error) {
        if (yo)
            Q_EMIT yo->avisar(error.descripcion());
        co_return;
    }
    if (!yo)
        co_return;
    const QJsonValue locacion = respuesta.value(u"locacion");
    if (locacion.isObject())
        Q_EMIT cambiada(locacion.toObject());
}

// Deletes without asking; the question belongs to preguntarBorrar. On success it only emits
// `borrada`, and removing the sheet is left to the owner.
QCoro::Task<> FichaLocacion::borrar()
{
    const std::optional<QString> ruta = subruta({});
    if (!ruta)
        co_return;
    QPointer<FichaLocacion> yo(this);
    try {
        // A failed request throws, so `borrada` is emitted only when the service accepted the
        // deletion.
        co_await m_sesion->locaciones(QStringLiteral("DELETE"), *ruta);
    } catch (const Error &error) {
        if (yo)
            Q_EMIT yo->avisar(error.descripcion());
        co_return;
    }
    // Whatever the reply holds: the record is gone.
    if (yo)
        Q_EMIT yo->borrada();
}
