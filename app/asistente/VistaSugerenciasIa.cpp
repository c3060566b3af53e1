#include "VistaSugerenciasIa.h"

#include "asistente/DesgloseIa.h"
#include "asistente/Nexvia.h"
#include "comun/Error.h"
#include "plataforma/Avisos.h"
#include "plataforma/Iconos.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QToolButton>

namespace {
Q_LOGGING_CATEGORY(registro, "dravelin.asistente")

using namespace Qt::StringLiterals;

const QString pestanaSugerencias = u"sugerencias"_s;
const QString pestanaCorrecciones = u"correcciones"_s;
const QString pestanaHallazgos = u"hallazgos"_s;
const QString pestanaDias = u"dias"_s;

// A merged or renamed element keeps a name the breakdown can show on one line.
constexpr int largoNombreUnir = 120;

// The tab selector as a row of joined segments, as the other sheets draw theirs.
const QString estiloSegmentos = QStringLiteral(
    "QTabBar::tab { border: 1px solid palette(mid); padding: 3px 12px; margin: 0;"
    " background: palette(button); color: palette(button-text); }"
    "QTabBar::tab:first { border-top-left-radius: 6px; border-bottom-left-radius: 6px; }"
    "QTabBar::tab:last { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }"
    "QTabBar::tab:selected { background: palette(highlight); color: palette(highlighted-text); }"
    "QTabBar[ninguna=\"true\"]::tab:selected { background: palette(button);"
    " color: palette(button-text); }");

QString categoriaVisible(const QString &categoria)
{
    return QCoreApplication::translate("Desglose", categoria.toUtf8().constData());
}

QString idDe(const QJsonObject &registro)
{
    const QJsonValue id = registro.value(u"id");
    return id.isString() ? id.toString() : QString();
}

// Only the string ids: a suggestion without one cannot be named to the service.
QStringList idsDe(const QList<QJsonObject> &sugerencias)
{
    QStringList ids;
    for (const QJsonObject &sugerencia : sugerencias) {
        const QJsonValue id = sugerencia.value(u"id");
        if (id.isString())
            ids.append(id.toString());
    }
    return ids;
}

int entero(const QJsonValue &valor)
{
    return valor.isDouble() ? int(valor.toDouble()) : 0;
}

QList<QJsonObject> registrosDe(const QJsonValue &valor)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &entrada : valor.toArray()) {
        if (entrada.isObject())
            lista.append(entrada.toObject());
    }
    return lista;
}

// The distinct scenes of the suggestions' lines.
qsizetype escenasDe(const QList<QJsonObject> &sugerencias, const QHash<QString, qsizetype> &escenas)
{
    QSet<qsizetype> vistas;
    for (const QJsonObject &sugerencia : sugerencias) {
        const auto escena = escenas.constFind(sugerencia.value(u"elementoId").toString());
        if (escena != escenas.cend())
            vistas.insert(*escena);
    }
    return vistas.size();
}

QString claveDe(const QJsonObject &sugerencia)
{
    return DesgloseIa::nombre(sugerencia).toLower();
}

// The valid suggestions by category: the table's categories in its order, then the others in
// the order they first appear; within a category, the client's order.
QList<std::pair<QString, QList<QJsonObject>>> porCategoria(const QList<QJsonObject> &vigentes)
{
    QStringList orden;
    QHash<QString, QList<QJsonObject>> por;
    for (const QJsonObject &sugerencia : vigentes) {
        const QString categoria = sugerencia.value(u"categoria").toString();
        if (!por.contains(categoria))
            orden.append(categoria);
        por[categoria].append(sugerencia);
    }
    QList<std::pair<QString, QList<QJsonObject>>> lista;
    for (const Desglose::Grupo &grupo : Desglose::grupos()) {
        for (const QString &categoria : grupo.categorias) {
            if (por.contains(categoria))
                lista.append({categoria, por.take(categoria)});
        }
    }
    for (const QString &categoria : std::as_const(orden)) {
        if (por.contains(categoria))
            lista.append({categoria, por.take(categoria)});
    }
    return lista;
}

// The element groups of one category, by lower-cased display name (untrimmed), in key order.
QMap<QString, QList<QJsonObject>> gruposDe(const QList<QJsonObject> &vigentes,
                                           const QString &categoria)
{
    QMap<QString, QList<QJsonObject>> grupos;
    for (const QJsonObject &sugerencia : vigentes) {
        if (sugerencia.value(u"categoria").toString() == categoria)
            grupos[claveDe(sugerencia)].append(sugerencia);
    }
    return grupos;
}

// The rename field's text as a name: spaces and tabs trimmed at both ends (line breaks stay),
// then cut to its first user-perceived characters.
QString nombreLimpio(const QString &texto)
{
    const auto blanco = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && blanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && blanco(texto.at(fin - 1)))
        --fin;
    const QString recortado = texto.mid(inicio, fin - inicio);
    QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, recortado);
    for (int i = 0; i < largoNombreUnir; ++i) {
        if (letras.toNextBoundary() < 0)
            return recortado;
    }
    return recortado.left(letras.position());
}

QFont escalada(const QFont &base, double factor, std::optional<QFont::Weight> peso = {})
{
    QFont letra = base;
    letra.setPointSizeF(base.pointSizeF() * factor);
    if (peso)
        letra.setWeight(*peso);
    return letra;
}

QLabel *textoPlano(const QString &texto, QWidget *padre, const QString &nombre)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setTextFormat(Qt::PlainText);
    return etiqueta;
}

QLabel *secundario(const QString &texto, QWidget *padre, const QString &nombre, double factor)
{
    QLabel *etiqueta = textoPlano(texto, padre, nombre);
    etiqueta->setFont(escalada(etiqueta->font(), factor));
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

QPushButton *boton(const QString &texto, QWidget *padre, const QString &nombre)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Only the buttons meant for Return take it, never the one that last had the focus.
    b->setAutoDefault(false);
    return b;
}

// A list of rows that scrolls when it outgrows the sheet.
std::pair<QScrollArea *, QVBoxLayout *> lista(QWidget *padre, const QString &nombre)
{
    auto *desplazable = new QScrollArea(padre);
    desplazable->setObjectName(nombre);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::StyledPanel);
    auto *filas = new QWidget(desplazable);
    auto *columna = new QVBoxLayout(filas);
    columna->setContentsMargins(8, 6, 8, 6);
    columna->setSpacing(6);
    desplazable->setWidget(filas);
    return {desplazable, columna};
}

// The capsule in a category's colour at the start of its row.
class BarraCategoria : public QWidget
{
public:
    BarraCategoria(QColor color, QWidget *padre)
        : QWidget(padre)
        , m_color(std::move(color))
    {
        setObjectName(u"barraColor"_s);
        setFixedSize(4, 14);
    }
    const QColor &color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), 2, 2);
        pintor.fillPath(forma, m_color);
    }

private:
    QColor m_color;
};

// The steps of an acceptance that follow the local change; they run after the sheet is gone.
QCoro::Task<> avisarAceptadas(QPointer<SesionGuion> sesion, QPointer<Nexvia> nexvia,
                              QStringList ids, bool todas)
{
    if (!todas) {
        if (nexvia)
            co_await nexvia->quitarSugerencias(ids, false);
        co_return;
    }
    // The service hears that the suggestions are finished with only once the script holding
    // them is there: the pending save gives way, the queued updates go, then the save.
    if (!sesion)
        co_return;
    co_await sesion->volcar();
    if (nexvia)
        co_await nexvia->sugerenciasGuardadas();
}

QCoro::Task<> encenderSubrayado(QPointer<SesionGuion> sesion)
{
    if (!sesion)
        co_return;
    const QJsonObject cambio {{u"desglose_subrayado_activo"_s, true}};
    try {
        co_await sesion->cambiarConfiguracion(cambio);
    } catch (const Error &fallo) {
        // The suggestions are in the breakdown all the same; only their underline stays off,
        // and the user can switch it on in the settings.
        qCInfo(registro) << "no se encendió el subrayado del desglose:" << fallo.descripcion();
    }
}

} // namespace

VistaSugerenciasIa::VistaSugerenciasIa(SesionGuion &sesion, QHash<QString, QString> numeros, Ir ir,
                                       QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_nexvia(&sesion.nexvia())
    , m_numeros(std::move(numeros))
    , m_ir(std::move(ir))
{
    setObjectName(u"vistaSugerenciasIa"_s);
    setWindowModality(Qt::WindowModal);
    setFixedSize(720, 600);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    auto *cabecera = new QHBoxLayout;
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(u"titulo"_s);
    m_titulo->setFont(escalada(font(), 1.15, QFont::DemiBold));
    cabecera->addWidget(m_titulo);
    cabecera->addStretch(1);
    // Escape closes the sheet as this button does: a dialog rejects on it.
    QPushButton *cerrar = boton(tr("Cerrar"), this, u"cerrar"_s);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    m_leyenda = textoPlano(QString(), this, u"leyenda"_s);
    m_leyenda->setForegroundRole(QPalette::PlaceholderText);
    m_leyenda->setWordWrap(true);
    columna->addWidget(m_leyenda);

    m_pestanas = new QTabBar(this);
    m_pestanas->setObjectName(u"pestanas"_s);
    m_pestanas->setDrawBase(false);
    m_pestanas->setExpanding(false);
    m_pestanas->setStyleSheet(estiloSegmentos);
    connect(m_pestanas, &QTabBar::currentChanged, this, [this](int indice) {
        if (m_actualizandoPestanas || indice < 0)
            return;
        m_pestana = m_pestanas->tabData(indice).toString();
        programarRefresco();
    });
    columna->addWidget(m_pestanas, 0, Qt::AlignLeft);

    m_contenido = new QStackedWidget(this);
    m_contenido->setObjectName(u"contenido"_s);
    columna->addWidget(m_contenido, 1);

    connect(m_nexvia, &Nexvia::estadoCambiado, this, &VistaSugerenciasIa::programarRefresco);
    connect(m_nexvia, &Nexvia::pendientesCambiados, this, &VistaSugerenciasIa::alCambiarPendientes);
    connect(m_sesion, &SesionGuion::renglonesCambiados, this,
            &VistaSugerenciasIa::programarRefresco);
    connect(m_sesion, &SesionGuion::versionDesgloseCambiada, this,
            &VistaSugerenciasIa::programarRefresco);
    connect(m_sesion, &SesionGuion::configuracionCambiada, this,
            &VistaSugerenciasIa::programarRefresco);
    connect(m_sesion, &SesionGuion::soloLecturaCambiado, this,
            &VistaSugerenciasIa::programarRefresco);
    refrescar();
}

void VistaSugerenciasIa::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_mostrada)
        return;
    m_mostrada = true;
    elegirPestana();
    refrescar();
}

VistaSugerenciasIa::Lectura VistaSugerenciasIa::leer() const
{
    Lectura lectura;
    if (!m_sesion || !m_nexvia)
        return lectura;
    lectura.vigentes = DesgloseIa::vigentes(m_nexvia->sugerencias(), m_sesion->renglones());
    lectura.revision = m_nexvia->revision();
    if (lectura.revision) {
        lectura.correcciones = registrosDe(lectura.revision->value(u"correcciones"));
        lectura.hallazgos = registrosDe(lectura.revision->value(u"hallazgos"));
    }
    lectura.scriptDays = m_nexvia->scriptDays();
    lectura.escenas = DesgloseIa::escenas(m_sesion->renglones());
    return lectura;
}

bool VistaSugerenciasIa::tieneTrabajo(const Lectura &lectura, const QString &pestana) const
{
    if (pestana == pestanaSugerencias)
        return !lectura.vigentes.isEmpty();
    if (pestana == pestanaCorrecciones)
        return !lectura.correcciones.isEmpty();
    if (pestana == pestanaHallazgos)
        return !lectura.hallazgos.isEmpty();
    if (pestana == pestanaDias)
        return !lectura.scriptDays.isEmpty();
    return false;
}

void VistaSugerenciasIa::elegirPestana()
{
    const Lectura lectura = leer();
    if (tieneTrabajo(lectura, m_pestana))
        return;
    for (const QString &pestana :
         {pestanaSugerencias, pestanaCorrecciones, pestanaHallazgos, pestanaDias}) {
        if (tieneTrabajo(lectura, pestana)) {
            m_pestana = pestana;
            m_categoria.reset();
            programarRefresco();
            return;
        }
    }
}

void VistaSugerenciasIa::alCambiarPendientes()
{
    if (!m_nexvia)
        return;
    if (m_nexvia->pendientes() == 0) {
        // Nothing is left to review: the sheet goes by itself.
        reject();
        return;
    }
    elegirPestana();
}

void VistaSugerenciasIa::programarRefresco()
{
    if (m_refrescoProgramado)
        return;
    m_refrescoProgramado = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refrescoProgramado)
            refrescar();
    });
}

void VistaSugerenciasIa::refrescar()
{
    m_refrescoProgramado = false;
    if (!m_sesion || !m_nexvia)
        return;
    const Lectura lectura = leer();

    m_titulo->setText(lectura.revision ? tr("Revisión del desglose")
                                       : tr("Revisar sugerencias de desglose"));
    m_leyenda->setVisible(lectura.revision.has_value());
    if (lectura.revision) {
        m_leyenda->setText(tr("Revisó %1 elementos del desglose; %2 sin observaciones. Nada "
                              "cambia hasta que lo apliques.")
                               .arg(entero(lectura.revision->value(u"revisados")))
                               .arg(entero(lectura.revision->value(u"bien"))));
    }
    refrescarPestanas(lectura);

    QWidget *pagina = nullptr;
    if (m_pestana == pestanaCorrecciones && lectura.revision)
        pagina = construirCorrecciones(lectura);
    else if (m_pestana == pestanaHallazgos && lectura.revision)
        pagina = construirHallazgos(lectura);
    else if (m_pestana == pestanaDias && !lectura.scriptDays.isEmpty())
        pagina = construirDias(lectura);
    else if (m_categoria)
        pagina = construirCategoria(lectura, *m_categoria);
    else
        pagina = construirResumen(lectura);

    // The page that was clicked may still be delivering that click.
    while (m_contenido->count() > 0) {
        QWidget *anterior = m_contenido->widget(0);
        m_contenido->removeWidget(anterior);
        anterior->hide();
        anterior->deleteLater();
    }
    m_contenido->addWidget(pagina);
    m_contenido->setCurrentWidget(pagina);
}

void VistaSugerenciasIa::refrescarPestanas(const Lectura &lectura)
{
    QList<std::pair<QString, QString>> segmentos;
    segmentos.append({pestanaSugerencias,
                      lectura.revision ? tr("Omisiones (%1)").arg(lectura.vigentes.size())
                                       : tr("Sugerencias (%1)").arg(lectura.vigentes.size())});
    if (lectura.revision) {
        segmentos.append(
            {pestanaCorrecciones, tr("Correcciones (%1)").arg(lectura.correcciones.size())});
        segmentos.append({pestanaHallazgos, tr("Hallazgos (%1)").arg(lectura.hallazgos.size())});
    }
    if (!lectura.scriptDays.isEmpty())
        segmentos.append({pestanaDias, tr("Script days (%1)").arg(lectura.scriptDays.size())});

    m_actualizandoPestanas = true;
    while (m_pestanas->count() > segmentos.size())
        m_pestanas->removeTab(m_pestanas->count() - 1);
    for (qsizetype i = 0; i < segmentos.size(); ++i) {
        const auto &[clave, titulo] = segmentos.at(i);
        if (i >= m_pestanas->count())
            m_pestanas->addTab(titulo);
        m_pestanas->setTabText(int(i), titulo);
        m_pestanas->setTabData(int(i), clave);
    }
    int elegida = -1;
    for (int i = 0; i < m_pestanas->count(); ++i) {
        if (m_pestanas->tabData(i).toString() == m_pestana)
            elegida = i;
    }
    // A selected tab that is not offered shows the suggestions, as its content does.
    if (elegida < 0)
        elegida = 0;
    m_pestanas->setCurrentIndex(elegida);
    m_actualizandoPestanas = false;
}

// The suggestions tab.

QWidget *VistaSugerenciasIa::construirResumen(const Lectura &lectura)
{
    auto *pagina = new QWidget;
    pagina->setObjectName(u"resumen"_s);
    auto *columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);

    QLabel *texto = secundario(
        tr("En %1 escenas. Abre una categoría para aceptar, cambiar o rechazar cada elemento, o "
           "guárdalas todas: entran al desglose como si las marcaras a mano, sin repetir lo que "
           "ya está.")
            .arg(escenasDe(lectura.vigentes, lectura.escenas)),
        pagina, u"explicacion"_s, 0.95);
    texto->setWordWrap(true);
    columna->addWidget(texto);

    auto [desplazable, filas] = lista(pagina, u"categorias"_s);
    const QMap<QString, QString> &colores = m_sesion->configuracion().coloresDesglose;
    for (const auto &[categoria, sugerencias] : porCategoria(lectura.vigentes)) {
        auto *fila = new QPushButton(desplazable->widget());
        fila->setObjectName(u"categoria"_s);
        fila->setProperty("categoria", categoria);
        fila->setFlat(true);
        fila->setAutoDefault(false);
        auto *partes = new QHBoxLayout(fila);
        partes->setContentsMargins(6, 4, 6, 4);
        const std::optional<QColor> color = colores.contains(categoria)
            ? EstiloGuion::color(colores.value(categoria))
            : std::nullopt;
        partes->addWidget(new BarraCategoria(color.value_or(QColor(142, 142, 147)), fila));
        partes->addWidget(textoPlano(categoriaVisible(categoria), fila, u"nombre"_s));
        partes->addStretch(1);
        QSet<QString> nombres;
        for (const QJsonObject &sugerencia : sugerencias)
            nombres.insert(claveDe(sugerencia));
        partes->addWidget(secundario(
            tr("%1 elementos · %2 menciones").arg(nombres.size()).arg(sugerencias.size()), fila,
            u"cuenta"_s, 1.0));
        auto *chevron = new QLabel(fila);
        chevron->setObjectName(u"chevron"_s);
        chevron->setPixmap(
            Iconos::icono(u"chevron.right"_s, palette().color(QPalette::PlaceholderText))
                .pixmap(12, 12));
        partes->addWidget(chevron);
        for (QWidget *parte : fila->findChildren<QWidget *>())
            parte->setAttribute(Qt::WA_TransparentForMouseEvents);
        fila->setMinimumHeight(partes->sizeHint().height());
        connect(fila, &QPushButton::clicked, this,
                [this, categoria] { abrirCategoria(categoria); });
        filas->addWidget(fila);
    }
    filas->addStretch(1);
    columna->addWidget(desplazable, 1);

    auto *pie = new QHBoxLayout;
    QPushButton *descartar
        = boton(lectura.revision ? tr("Descartar omisiones") : tr("Descartar todas"), pagina,
                u"descartarTodas"_s);
    descartar->setProperty("destructivo", true);
    connect(descartar, &QPushButton::clicked, this, &VistaSugerenciasIa::descartarTodas);
    pie->addWidget(descartar);
    pie->addStretch(1);
    QPushButton *guardar = boton(lectura.revision ? tr("Aceptar omisiones") : tr("Guardar todas"),
                                 pagina, u"guardarTodas"_s);
    guardar->setDefault(true);
    // A reader's breakdown change does nothing: accepting would only drop the suggestions.
    guardar->setEnabled(!lectura.vigentes.isEmpty() && !m_sesion->soloLectura());
    connect(guardar, &QPushButton::clicked, this, [this] { aceptar(leer().vigentes, true); });
    pie->addWidget(guardar);
    columna->addLayout(pie);
    return pagina;
}

QWidget *VistaSugerenciasIa::construirCategoria(const Lectura &lectura, const QString &categoria)
{
    auto *pagina = new QWidget;
    pagina->setObjectName(u"vistaCategoria"_s);
    auto *columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);

    QPushButton *volver = boton(tr("‹ Categorías"), pagina, u"volver"_s);
    volver->setFlat(true);
    volver->setCursor(Qt::PointingHandCursor);
    volver->setForegroundRole(QPalette::Link);
    connect(volver, &QPushButton::clicked, this, [this] { abrirCategoria(std::nullopt); });
    columna->addWidget(volver, 0, Qt::AlignLeft);

    auto [desplazable, filas] = lista(pagina, u"grupos"_s);
    const QMap<QString, QList<QJsonObject>> grupos = gruposDe(lectura.vigentes, categoria);
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
        QWidget *fila = construirGrupo(lectura, it.key(), it.value());
        fila->setParent(desplazable->widget());
        filas->addWidget(fila);
    }
    filas->addStretch(1);
    columna->addWidget(desplazable, 1);

    if (!m_marcados.isEmpty())
        columna->addWidget(construirBarraUnir(categoria));
    return pagina;
}

QWidget *VistaSugerenciasIa::construirGrupo(const Lectura &lectura, const QString &clave,
                                            const QList<QJsonObject> &grupo)
{
    auto *fila = new QWidget;
    fila->setObjectName(u"grupo"_s);
    fila->setProperty("clave", clave);
    auto *partes = new QHBoxLayout(fila);
    partes->setContentsMargins(0, 0, 0, 0);
    partes->setAlignment(Qt::AlignTop);

    auto *marca = new QCheckBox(fila);
    marca->setObjectName(u"marca"_s);
    marca->setChecked(m_marcados.contains(clave));
    connect(marca, &QCheckBox::toggled, this,
            [this, clave](bool marcado) { marcar(clave, marcado); });
    partes->addWidget(marca, 0, Qt::AlignTop);

    const QJsonObject &primera = grupo.constFirst();
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel *nombre = textoPlano(DesgloseIa::nombre(primera), fila, u"nombre"_s);
    nombre->setFont(escalada(nombre->font(), 1.0, QFont::Medium));
    textos->addWidget(nombre);
    textos->addWidget(secundario(
        tr("%1 menciones · %2 escenas").arg(grupo.size()).arg(escenasDe(grupo, lectura.escenas)),
        fila, u"menciones"_s, 0.85));
    const QJsonValue detalle = primera.value(u"detalle");
    if (detalle.isString() && !detalle.toString().isEmpty()) {
        QLabel *texto = secundario(detalle.toString(), fila, u"detalle"_s, 0.85);
        texto->setWordWrap(true);
        textos->addWidget(texto);
    }
    partes->addLayout(textos, 1);

    const QStringList ids = idsDe(grupo);
    const QString vista = m_categoria.value_or(QString());
    auto *cambiar = new QToolButton(fila);
    cambiar->setObjectName(u"cambiarA"_s);
    cambiar->setText(tr("Cambiar a…"));
    cambiar->setPopupMode(QToolButton::InstantPopup);
    cambiar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(cambiar);
    for (const Desglose::Grupo &grupoTabla : Desglose::grupos()) {
        for (const QString &otra : grupoTabla.categorias) {
            if (otra == vista)
                continue;
            QAction *accion = menu->addAction(categoriaVisible(otra));
            accion->setData(otra);
            connect(accion, &QAction::triggered, this, [this, ids, otra] {
                if (m_nexvia)
                    m_nexvia->cambiarCategoria(ids, otra);
            });
        }
    }
    cambiar->setMenu(menu);
    partes->addWidget(cambiar, 0, Qt::AlignTop);

    QPushButton *rechazar = boton(tr("Rechazar"), fila, u"rechazar"_s);
    connect(rechazar, &QPushButton::clicked, this, [this, ids] {
        if (m_nexvia)
            m_nexvia->quitarSugerencias(ids, true);
    });
    partes->addWidget(rechazar, 0, Qt::AlignTop);

    QPushButton *aceptarGrupo = boton(tr("Aceptar"), fila, u"aceptar"_s);
    aceptarGrupo->setEnabled(!m_sesion->soloLectura());
    connect(aceptarGrupo, &QPushButton::clicked, this, [this, grupo] { aceptar(grupo, false); });
    partes->addWidget(aceptarGrupo, 0, Qt::AlignTop);
    return fila;
}

QWidget *VistaSugerenciasIa::construirBarraUnir(const QString &categoria)
{
    auto *barra = new QWidget;
    barra->setObjectName(u"barraUnir"_s);
    auto *partes = new QHBoxLayout(barra);
    partes->setContentsMargins(0, 0, 0, 0);
    const bool uno = m_marcados.size() == 1;
    partes->addWidget(
        textoPlano(uno ? tr("Renombrar como") : tr("Unir %1 como").arg(m_marcados.size()), barra,
                   u"etiquetaUnir"_s));
    auto *campo = new QLineEdit(m_nombreUnir, barra);
    campo->setObjectName(u"nombreUnir"_s);
    campo->setMaximumWidth(260);
    connect(campo, &QLineEdit::textChanged, this,
            [this](const QString &texto) { m_nombreUnir = texto; });
    partes->addWidget(campo, 1);
    QPushButton *unirBoton = boton(uno ? tr("Renombrar") : tr("Unir"), barra, u"unir"_s);
    connect(unirBoton, &QPushButton::clicked, this, [this, categoria] { unir(categoria); });
    partes->addWidget(unirBoton);
    QPushButton *cancelar = boton(tr("Cancelar"), barra, u"cancelarUnir"_s);
    connect(cancelar, &QPushButton::clicked, this, [this] {
        m_marcados.clear();
        programarRefresco();
    });
    partes->addWidget(cancelar);
    partes->addStretch(1);
    return barra;
}

void VistaSugerenciasIa::abrirCategoria(const std::optional<QString> &categoria)
{
    m_categoria = categoria;
    // The rename text stays for the next category; the ticks belong to this one.
    m_marcados.clear();
    programarRefresco();
}

void VistaSugerenciasIa::marcar(const QString &clave, bool marcado)
{
    if (marcado)
        m_marcados.insert(clave);
    else
        m_marcados.remove(clave);
    programarRefresco();
}

void VistaSugerenciasIa::unir(const QString &categoria)
{
    QList<QJsonObject> elegidas;
    for (const QJsonObject &sugerencia : leer().vigentes) {
        if (sugerencia.value(u"categoria").toString() == categoria
            && m_marcados.contains(claveDe(sugerencia)))
            elegidas.append(sugerencia);
    }
    const QString nombre = nombreLimpio(m_nombreUnir);
    if (nombre.isEmpty())
        return;
    if (m_nexvia)
        m_nexvia->renombrar(idsDe(elegidas), nombre, categoria);
    m_marcados.clear();
    m_nombreUnir.clear();
    programarRefresco();
}

void VistaSugerenciasIa::descartarTodas()
{
    if (!Avisos::confirmar(tr("¿Descartar todas las sugerencias?"),
                           tr("Ninguna se agrega al desglose. Lo que ya guardaste se queda."),
                           tr("Descartar todas")))
        return;
    if (m_nexvia)
        m_nexvia->sugerenciasGuardadas();
}

void VistaSugerenciasIa::aceptar(const QList<QJsonObject> &sugerencias, bool todas)
{
    if (!m_sesion)
        return;
    // The accepted suggestions stop being valid with this change, and leave the lists at once.
    m_sesion->cambiarDesglose(
        [&sugerencias](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            const QList<Renglon> renglonesAntes = renglones;
            const QList<QJsonObject> catalogoAntes = catalogo;
            DesgloseIa::aplicar(sugerencias, renglones, catalogo);
            return renglones != renglonesAntes || catalogo != catalogoAntes;
        });
    // The underline that shows breakdown elements is on when the key is missing; only a user
    // who switched it off has it switched on again, to see what was just added.
    const QJsonValue subrayado = m_sesion->datosConfiguracion().value(u"desglose_subrayado_activo");
    if (subrayado.isBool() && !subrayado.toBool())
        encenderSubrayado(m_sesion);
    avisarAceptadas(m_sesion, m_nexvia, idsDe(sugerencias), todas);
}
