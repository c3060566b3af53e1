#include "VistaStripboardCalendario.h"

#include "ExportarStripboard.h"
#include "TiraStrip.h"
#include "calendario/Disponibilidad.h"
#include "calendario/MarcaConflicto.h"
#include "desglose/CampoConSugerencias.h"
#include "desglose/Desglose.h"
#include "desglose/VistaHojaBreakdown.h"
#include "editor/ControlEditor.h"
#include "editor/TamanoHoja.h"
#include "plataforma/Iconos.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace SC = StripboardCalendario;

namespace {

// The frame around one row: it carries the current-hit outline and, on item rows, drags the
// item's id and takes ids dropped onto it.
class MarcoFila : public QFrame
{
public:
    using Soltar = std::function<bool(const QString &texto)>;

    MarcoFila(QString id, bool item, Soltar soltar, QWidget *padre)
        : QFrame(padre)
        , m_id(std::move(id))
        , m_item(item)
        , m_soltar(std::move(soltar))
    {
        setObjectName(QStringLiteral("marco"));
        setAcceptDrops(m_item);
    }

protected:
    void mousePressEvent(QMouseEvent *evento) override
    {
        if (evento->button() == Qt::LeftButton)
            m_inicio = evento->position().toPoint();
        QFrame::mousePressEvent(evento);
    }
    void mouseMoveEvent(QMouseEvent *evento) override
    {
        if (!m_item || !m_inicio || !(evento->buttons() & Qt::LeftButton)
            || (evento->position().toPoint() - *m_inicio).manhattanLength()
                < QApplication::startDragDistance()) {
            QFrame::mouseMoveEvent(evento);
            return;
        }
        m_inicio.reset();
        auto *datos = new QMimeData;
        datos->setText(m_id);
        auto *arrastre = new QDrag(this);
        arrastre->setMimeData(datos);
        arrastre->exec(Qt::MoveAction);
    }
    void dragEnterEvent(QDragEnterEvent *evento) override
    {
        if (evento->mimeData()->hasText())
            evento->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *evento) override
    {
        if (evento->mimeData()->hasText())
            evento->acceptProposedAction();
    }
    void dropEvent(QDropEvent *evento) override
    {
        if (m_soltar && m_soltar(evento->mimeData()->text()))
            evento->acceptProposedAction();
        else
            evento->ignore();
    }

private:
    QString m_id;
    bool m_item;
    Soltar m_soltar;
    std::optional<QPoint> m_inicio;
};

} // namespace

VistaStripboardCalendario::VistaStripboardCalendario(SesionGuion &sesion, ControlEditor &control,
                                                     QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setWindowTitle(tr("Stripboard"));
    setWindowModality(Qt::WindowModal);
    resize(TamanoHoja::tamano(980, 720, &control));
    m_filas = control.filasActuales();
    construir();
    for (auto senal : {&SesionGuion::renglonesCambiados, &SesionGuion::configuracionCambiada,
                       &SesionGuion::versionDesgloseCambiada, &SesionGuion::soloLecturaCambiado})
        connect(&sesion, senal, this, &VistaStripboardCalendario::programar);
    connect(&sesion, &SesionGuion::versionConfiguracionCambiada, this,
            &VistaStripboardCalendario::programar);
    connect(&sesion, &SesionGuion::disponibilidadCambiada, this,
            &VistaStripboardCalendario::programar);
    // Coming back to the application may mean availability changed elsewhere.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) {
        if (e == Qt::ApplicationActive && isVisible() && m_sesion)
            m_sesion->refrescarDisponibilidad();
    });
    reconstruir();
}

void VistaStripboardCalendario::construir()
{
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    auto *cabecera = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Stripboard"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    cabecera->addWidget(titulo);
    cabecera->addStretch();
    m_unidades = new QComboBox(this);
    m_unidades->setFixedWidth(180);
    connect(m_unidades, &QComboBox::activated, this, [this](int indice) {
        m_unidad = m_unidades->itemData(indice).toString();
        reconstruir();
    });
    cabecera->addWidget(m_unidades);
    m_exportar = new QPushButton(tr("Exportar PDF"), this);
    m_exportar->setAutoDefault(false);
    connect(m_exportar, &QPushButton::clicked, this, [this] {
        if (!m_sesion)
            return;
        const SC::Fuentes datos = fuentes();
        ExportarStripboard::calendario(
            m_sesion, CalendarioRodaje(datos.renglones, datos.configuracion, octavos()), m_filas);
    });
    cabecera->addWidget(m_exportar);
    auto *buscarBoton = new QPushButton(Iconos::icono(QStringLiteral("magnifyingglass"), this),
                                        tr("Buscar"), this);
    buscarBoton->setAutoDefault(false);
    connect(buscarBoton, &QPushButton::clicked, this, &VistaStripboardCalendario::alternarBusqueda);
    cabecera->addWidget(buscarBoton);
    auto *atajo = new QShortcut(QKeySequence::Find, this);
    connect(atajo, &QShortcut::activated, this, &VistaStripboardCalendario::alternarBusqueda);
    auto *cerrar = new QPushButton(tr("Cerrar"), this);
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    v->addLayout(cabecera);

    m_barra = new QWidget(this);
    auto *hb = new QHBoxLayout(m_barra);
    hb->setContentsMargins(16, 0, 16, 10);
    m_busqueda = new QLineEdit(m_barra);
    m_busqueda->setPlaceholderText(tr("Buscar en el stripboard"));
    connect(m_busqueda, &QLineEdit::textChanged, this, [this] {
        m_actual = 0;
        buscar();
    });
    m_contador = new QLabel(m_barra);
    m_contador->setFixedWidth(90);
    hb->addWidget(m_busqueda, 1);
    hb->addWidget(m_contador);
    const auto boton = [this, hb](const QString &simbolo, auto accion) {
        auto *b = new QToolButton(m_barra);
        b->setObjectName(simbolo);
        b->setIcon(Iconos::icono(simbolo, b));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, accion);
        hb->addWidget(b);
    };
    boton(QStringLiteral("chevron.up"), [this] { mover(-1); });
    boton(QStringLiteral("chevron.down"), [this] { mover(1); });
    boton(QStringLiteral("xmark"), [this] {
        m_barra->hide();
        m_busqueda->clear();
    });
    m_barra->hide();
    v->addWidget(m_barra);

    m_desplazable = new QScrollArea(this);
    m_desplazable->setWidgetResizable(true);
    m_columna = new QWidget(m_desplazable);
    m_lista = new QVBoxLayout(m_columna);
    m_lista->setSpacing(4);
    m_vacio = new QLabel(tr("Sin escenas en el calendario."), m_columna);
    m_vacio->setAlignment(Qt::AlignCenter);
    m_lista->addWidget(m_vacio);
    m_lista->addStretch();
    m_desplazable->setWidget(m_columna);
    v->addWidget(m_desplazable, 1);
}

QHash<QString, qint64> VistaStripboardCalendario::octavos() const
{
    QHash<QString, qint64> mapa;
    for (const FilaEscena &f : m_filas) {
        if (!mapa.contains(f.id))
            mapa.insert(f.id, f.octavos);
    }
    return mapa;
}

SC::Fuentes VistaStripboardCalendario::fuentes() const
{
    SC::Fuentes f;
    f.filas = m_filas;
    if (!m_sesion)
        return f;
    f.renglones = m_sesion->renglones();
    f.catalogo = m_sesion->catalogoDesglose();
    const auto mapa = m_sesion->configuracion().coloresTipoEscena;
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it)
        f.colores.insert(it.key(), it.value());
    f.configuracion = m_sesion->datosConfiguracion();
    return f;
}

void VistaStripboardCalendario::programar()
{
    if (m_programado)
        return;
    m_programado = true;
    QTimer::singleShot(0, this, [this] {
        m_programado = false;
        reconstruir();
    });
}

void VistaStripboardCalendario::reconstruir()
{
    if (!m_sesion || !m_control)
        return;
    const SC::Fuentes datos = fuentes();
    const CalendarioRodaje cal(datos.renglones, datos.configuracion, octavos());
    const QList<QJsonObject> unidades = Desglose::unidades(datos.configuracion);
    m_unidades->clear();
    m_unidades->addItem(tr("Todas las unidades"), QString());
    for (const QJsonObject &u : unidades)
        m_unidades->addItem(u.value(u"nombre").toString(), u.value(u"id").toString());
    const int elegida = m_unidades->findData(m_unidad);
    if (elegida < 0)
        m_unidad.clear();
    m_unidades->setCurrentIndex(std::max(elegida, 0));
    m_unidades->setVisible(unidades.size() >= 2);

    for (QFrame *marco : std::as_const(m_marcos))
        marco->deleteLater();
    m_marcos.clear();
    const QList<SC::Fila> filas = SC::filasDe(cal, unidades, m_unidad);
    m_vacio->setVisible(filas.isEmpty());
    m_exportar->setVisible(!filas.isEmpty());
    // Only the CSV of this board is written in this version; the PDF says so.
    const bool csv = ExportarStripboard::formato(datos.configuracion) == u"csv";
    m_exportar->setEnabled(csv);
    m_exportar->setToolTip(csv ? QString() : tr("No implementado"));
    int posicion = 1;
    for (const SC::Fila &fila : filas) {
        const bool item = fila.tipo == SC::Fila::Tipo::item;
        const QString destino = fila.id();
        const QString fecha = fila.fecha;
        auto *marco = new MarcoFila(
            destino, item,
            [this, destino, fecha](const QString &texto) { return soltar(texto, fecha, destino); },
            m_columna);
        auto *capa = new QVBoxLayout(marco);
        capa->setContentsMargins(3, 3, 3, 3);
        capa->addWidget(crearFila(fila, cal, datos, unidades));
        m_lista->insertWidget(posicion++, marco);
        m_marcos.insert(fila.id(), marco);
    }
    buscar();
}

QWidget *VistaStripboardCalendario::crearFila(const SC::Fila &fila, const CalendarioRodaje &cal,
                                              const SC::Fuentes &fuentes,
                                              const QList<QJsonObject> &unidades)
{
    if (fila.tipo == SC::Fila::Tipo::fin) {
        auto *fin = new QLabel(SC::finDeDia(fila.fecha, cal, unidades, m_unidad), m_columna);
        fin->setObjectName(QStringLiteral("finDeDia"));
        fin->setAlignment(Qt::AlignCenter);
        fin->setStyleSheet(QStringLiteral("QLabel#finDeDia { background: #1f2937; color: white;"
                                          " border-radius: 6px; padding: 6px; }"));
        return fin;
    }
    const CalendarioRodaje::Item &item = *fila.item;
    if (item.tipo == CalendarioRodaje::Tipo::banner)
        return filaBanner(CalendarioRodaje::registro(cal.banners, item.id).value_or(QJsonObject()));
    const std::optional<Strip> strip = SC::strip(item, fuentes);
    if (!strip)
        return new QWidget(m_columna);
    const QString escena = strip->fila.id;
    auto *tira = new TiraStrip(
        *strip, *m_control, unidades, [this, escena] { abrirHoja(escena); }, m_columna);
    // Cast or location unavailable that day: the badge sits 4 px in at the top left.
    const Disponibilidad::Conflictos conflictos = m_sesion->disponibilidad().conflictos(
        Disponibilidad::miembros(item.escenaId.value_or(escena), fuentes.renglones,
                                 fuentes.configuracion),
        fila.fecha, fuentes.catalogo);
    if (!conflictos.vacio()) {
        auto *marca = new MarcaConflicto(fila.fecha, conflictos, tira);
        marca->setObjectName(QStringLiteral("conflicto"));
        marca->move(4, 4);
        marca->raise();
    }
    return tira;
}

QWidget *VistaStripboardCalendario::filaBanner(const QJsonObject &banner)
{
    auto *fila = new QFrame(m_columna);
    fila->setObjectName(QStringLiteral("banner"));
    const QColor fondo
        = EstiloGuion::color(banner.value(u"color").toString()).value_or(QColor(0xa2, 0x84, 0x5e));
    const QColor texto
        = EstiloGuion::color(banner.value(u"colorTexto").toString()).value_or(Strip::texto(fondo));
    fila->setStyleSheet(QStringLiteral("QFrame#banner { background: %1; border-radius: 10px; }"
                                       " QLabel { color: %2; }")
                            .arg(fondo.name(), texto.name()));
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(14, 6, 14, 6);
    auto *etiqueta = new QLabel(banner.value(u"texto").toString(), fila);
    h->addWidget(etiqueta, 1);
    const QStringList piezas
        = banner.value(u"tiempoEstimado").toString().split(u':', Qt::SkipEmptyParts);
    const QString horas = piezas.size() == 2 ? piezas.at(0) : QString();
    const QString minutos = piezas.size() == 2 ? piezas.at(1) : QString();
    const bool editable = m_sesion && !m_sesion->soloLectura();
    const auto guardar = [this, banner](const QString &h, const QString &m) {
        if (!m_control)
            return;
        QJsonObject nuevo = banner;
        if (const std::optional<QString> t = CalendarioRodaje::tiempoGuardado(h, m))
            nuevo.insert(QStringLiteral("tiempoEstimado"), *t);
        else
            nuevo.remove(QStringLiteral("tiempoEstimado"));
        m_control->cambiarCalendario(octavos(),
                                     [nuevo](CalendarioRodaje &c) { c.guardarBanner(nuevo); });
    };
    auto *campoHoras = new CampoConSugerencias(
        QStringLiteral("0"), horas, {}, false,
        [guardar, minutos](const QString &h) { guardar(h, minutos); }, fila);
    auto *campoMinutos = new CampoConSugerencias(
        QStringLiteral("00"), minutos, {}, false,
        [guardar, horas](const QString &m) { guardar(horas, m); }, fila);
    campoHoras->setFixedWidth(42);
    campoMinutos->setFixedWidth(46);
    campoHoras->setEnabled(editable);
    campoMinutos->setEnabled(editable);
    h->addWidget(campoHoras);
    h->addWidget(new QLabel(QStringLiteral(":"), fila));
    h->addWidget(campoMinutos);
    return fila;
}

QStringList VistaStripboardCalendario::idsFilas() const
{
    if (!m_sesion)
        return {};
    const SC::Fuentes datos = fuentes();
    const CalendarioRodaje cal(datos.renglones, datos.configuracion, octavos());
    QStringList ids;
    for (const SC::Fila &f : SC::filasDe(cal, Desglose::unidades(datos.configuracion), m_unidad))
        ids.append(f.id());
    return ids;
}

void VistaStripboardCalendario::alternarBusqueda()
{
    const bool mostrar = m_barra->isHidden();
    m_barra->setVisible(mostrar);
    if (mostrar)
        m_busqueda->setFocus(Qt::ShortcutFocusReason);
}

void VistaStripboardCalendario::buscar()
{
    if (!m_sesion)
        return;
    const SC::Fuentes datos = fuentes();
    const CalendarioRodaje cal(datos.renglones, datos.configuracion, octavos());
    const QList<SC::Fila> filas
        = SC::filasDe(cal, Desglose::unidades(datos.configuracion), m_unidad);
    m_hallados = SC::buscar(m_busqueda->text(), filas, cal, datos);
    if (m_busqueda->text().isEmpty())
        m_contador->clear();
    else if (m_hallados.isEmpty())
        m_contador->setText(tr("Sin resultados"));
    else
        m_contador->setText(tr("%1 de %2").arg(m_actual + 1).arg(m_hallados.size()));
    marcarActual();
}

void VistaStripboardCalendario::mover(int paso)
{
    const int n = int(m_hallados.size());
    if (n == 0)
        return;
    m_actual = ((m_actual + paso) % n + n) % n;
    buscar();
}

std::optional<QString> VistaStripboardCalendario::actual() const
{
    if (m_actual < 0 || m_actual >= m_hallados.size())
        return std::nullopt;
    return m_hallados.at(m_actual);
}

void VistaStripboardCalendario::marcarActual()
{
    const std::optional<QString> id = actual();
    for (auto it = m_marcos.cbegin(); it != m_marcos.cend(); ++it) {
        const bool es = id && it.key() == *id;
        it.value()->setStyleSheet(es ? QStringLiteral("QFrame#marco { border: 3px solid #ff9500;"
                                                      " border-radius: 10px; }")
                                     : QString());
    }
    if (id) {
        if (QFrame *marco = m_marcos.value(*id)) {
            // Centred once the layout has placed the new rows.
            QTimer::singleShot(0, marco, [this, marco] {
                m_desplazable->ensureWidgetVisible(marco, 0,
                                                   m_desplazable->viewport()->height() / 2);
            });
        }
    }
}

bool VistaStripboardCalendario::soltar(const QString &texto, const QString &fecha,
                                       const QString &destino)
{
    if (!m_sesion || !m_control || m_sesion->soloLectura())
        return false;
    const SC::Fuentes datos = fuentes();
    const CalendarioRodaje cal(datos.renglones, datos.configuracion, octavos());
    QSet<QString> items;
    for (const CalendarioRodaje::Item &item : cal.todos())
        items.insert(item.id);
    const QStringList ids = SC::idsSoltados(texto, items, destino);
    if (ids.isEmpty())
        return false;
    // Deferred: the drag's own loop is still running, and the rebuild replaces its rows.
    QTimer::singleShot(0, this, [this, ids, fecha, destino] {
        if (m_control)
            m_control->cambiarCalendario(octavos(), [ids, fecha, destino](CalendarioRodaje &c) {
                c.mover(ids, fecha, destino);
            });
    });
    return true;
}

void VistaStripboardCalendario::abrirHoja(const QString &escenaId)
{
    if (!m_sesion || !m_control || m_hoja)
        return;
    m_hoja = new VistaHojaBreakdown(escenaId, *m_sesion, *m_control, this);
    m_hoja->setAttribute(Qt::WA_DeleteOnClose);
    m_hoja->open();
}

void VistaStripboardCalendario::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_sesion)
        m_sesion->refrescarDisponibilidad();
}

void VistaStripboardCalendario::keyPressEvent(QKeyEvent *evento)
{
    if (m_busqueda->hasFocus()
        && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)) {
        mover(evento->modifiers() & Qt::ShiftModifier ? -1 : 1);
        return;
    }
    if (evento->matches(QKeySequence::Undo) || evento->matches(QKeySequence::Redo)) {
        if (m_control && m_control->alDeshacer)
            m_control->alDeshacer(evento->matches(QKeySequence::Redo));
        return;
    }
    QDialog::keyPressEvent(evento);
}
