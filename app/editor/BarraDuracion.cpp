/*
 * Draws the duration bar: the estimate taken from the sheet count, one progress track per
 * structure lane, the target button and today's writing. Each part has its own method that reads
 * the current state and refreshes just that part; the constructor calls them all once and then
 * connects each signal to the parts that depend on it. Structures are loaded when the bar is shown
 * or the script changes, and come back through the library's signals, not through the call that
 * asked for them. The night mode is kept in m_noche, which must be updated before the parts are
 * redrawn.
 */
#include "BarraDuracion.h"

#include "editor/ControlEditor.h"
#include "escritura/EscrituraGuion.h"
#include "estadisticas/PistaDuracion.h"
#include "plataforma/ColorCss.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/BibliotecaEstructuras.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "ventana/MotivosControles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int anchoPista = 320;
constexpr int anchoNombre = 120;
constexpr int altoPorCarril = 14; // pt of the lanes below a balloon's lane

QColor gris(double blanco)
{
    return QColor::fromRgbF(float(blanco), float(blanco), float(blanco));
}

QFont letra(const QFont &base, qreal puntos, QFont::Weight peso = QFont::Normal)
{
    QFont f = base;
    f.setPointSizeF(puntos);
    f.setWeight(peso);
    return f;
}

} // namespace

BarraDuracion::BarraDuracion(SesionGuion &sesion, ControlEditor &control, QWidget *padre)
    : QWidget(padre)
    , m_sesion(sesion)
    , m_control(control)
    , m_escritura(EscrituraGuion::de(sesion))
    , m_noche(EstiloGuion::modoNoche())
    , m_estimado(new QLabel(this))
    , m_carriles(new QWidget(this))
    , m_columnaCarriles(new QVBoxLayout(m_carriles))
    , m_objetivo(new QPushButton(this))
    , m_regla(new QWidget(this))
    , m_hoy(new QLabel(this))
{
    setObjectName(QStringLiteral("barraDuracion"));
    setMinimumHeight(28);
    // Child labels inherit this size; the target button and the lane names set their own font
    // because they also change the weight or the size.
    setFont(letra(font(), 11));
    setForegroundRole(QPalette::PlaceholderText);

    auto *fila = new QHBoxLayout(this);
    fila->setSpacing(12);
    // Together with the stretch at the end of the row, this centres the contents at any width.
    fila->addStretch(1);
    m_estimado->setObjectName(QStringLiteral("estimado"));
    m_estimado->setForegroundRole(QPalette::PlaceholderText);
    fila->addWidget(m_estimado);

    m_carriles->setObjectName(QStringLiteral("carriles"));
    m_columnaCarriles->setContentsMargins(0, 0, 0, 0);
    m_columnaCarriles->setSpacing(2);
    fila->addWidget(m_carriles);

    m_objetivo->setObjectName(QStringLiteral("objetivo"));
    m_objetivo->setFlat(true);
    m_objetivo->setCursor(Qt::PointingHandCursor);
    m_objetivo->setFont(letra(font(), 11, QFont::DemiBold));
    fila->addWidget(m_objetivo);
    connect(m_objetivo, &QPushButton::clicked, this, &BarraDuracion::pedirObjetivo);

    m_regla->setObjectName(QStringLiteral("reglaHoy"));
    m_regla->setFixedSize(1, 12);
    m_regla->setAttribute(Qt::WA_StyledBackground);
    m_regla->setStyleSheet(QStringLiteral("background: %1;").arg(colorCss(gris(0.85))));
    fila->addWidget(m_regla);
    m_hoy->setObjectName(QStringLiteral("hoy"));
    m_hoy->setForegroundRole(QPalette::PlaceholderText);
    fila->addWidget(m_hoy);
    fila->addStretch(1);

    // The sheet count feeds both the estimate and the numerator of the progress, so both are
    // refreshed.
    connect(&m_control, &ControlEditor::hojasCambiadas, this, [this] {
        mostrarEstimado();
        mostrarCarriles();
    });
    connect(&m_sesion, &SesionGuion::duracionMinutosCambiada, this, [this] {
        mostrarObjetivo();
        mostrarCarriles();
    });
    connect(&m_sesion, &SesionGuion::soloLecturaCambiado, this, &BarraDuracion::mostrarObjetivo);
    connect(&m_sesion, &SesionGuion::versionConfiguracionCambiada, this,
            &BarraDuracion::mostrarCarriles);
    // After a load, and after a save or delete replaces the user's structures.
    connect(&m_sesion.estructuras(), &BibliotecaEstructuras::cargadaCambiada, this,
            &BarraDuracion::mostrarCarriles);
    connect(&m_sesion.estructuras(), &BibliotecaEstructuras::bibliotecaCambiada, this,
            &BarraDuracion::mostrarCarriles);
    // A hidden bar skips the load here, since showEvent asks for it when the bar appears.
    connect(&m_sesion, &SesionGuion::codigoCambiado, this, [this] {
        if (isVisible())
            cargarEstructuras();
    });
    // The writing record may be null; mostrarHoy then keeps the section hidden.
    if (m_escritura)
        connect(m_escritura, &EscrituraGuion::hoyCambiado, this, &BarraDuracion::mostrarHoy);
    connect(&EstiloGuion::avisoModoNoche(), &AvisoModoNoche::cambiado, this, [this] {
        m_noche = EstiloGuion::modoNoche();
        mostrarCarriles();
        mostrarObjetivo();
        update();
    });

    mostrarEstimado();
    mostrarCarriles();
    mostrarObjetivo();
    mostrarHoy();
}

// Share of the target already written, from 0 to 1: 45 sheets of 90 give 0.5, and 120 of 90 stay
// at 1.
double BarraDuracion::progreso(int hojas, std::optional<int> objetivo)
{
    // A missing or zero target means no progress, and also avoids a division by zero.
    if (!objetivo || *objetivo <= 0)
        return 0;
    return std::clamp(double(hojas) / *objetivo, 0.0, 1.0);
}

// Reads a whole number of minutes, with an optional sign and blanks around it. " +95 " gives 95
// before the range is applied, while "95 min", "1.5" and an empty answer give nothing.
std::optional<int> BarraDuracion::leerObjetivo(const QString &respuesta)
{
    // Line breaks are not white space to trim here: an answer with one does not read.
    static const QRegularExpression bordes(
        QStringLiteral("\\A[^\\S\\n\\r\\x{2028}\\x{2029}]+|[^\\S\\n\\r\\x{2028}\\x{2029}]+\\z"),
        QRegularExpression::UseUnicodePropertiesOption);
    // "\z" and not "$", which would also match before a final line break.
    static const QRegularExpression entero(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString limpio = QString(respuesta).remove(bordes);
    if (limpio.isEmpty() || !entero.match(limpio).hasMatch())
        return std::nullopt;
    bool leido = false;
    const qlonglong numero = limpio.toLongLong(&leido, 10);
    // The pattern accepts any number of digits, so one too long for 64 bits fails here and counts
    // as unreadable instead of being brought to the maximum.
    if (!leido)
        return std::nullopt;
    // Clamped while still 64 bits wide; narrowing to int first could turn a huge number into one
    // within the range.
    return int(std::clamp<qlonglong>(numero, minimoTarget, maximoTarget));
}

QString BarraDuracion::textoHoy(qint64 agregadas, qint64 segundos)
{
    // Minutes are cut, not rounded: 1 word and 119 seconds read "Hoy: 1 palabra · 1 min". The word
    // count follows the locale's digit grouping; the minutes do not.
    return tr("Hoy: ") + QLocale().toString(agregadas)
        + (agregadas == 1 ? tr(" palabra · ") : tr(" palabras · ")) + QString::number(segundos / 60)
        + tr(" min");
}

void BarraDuracion::pedirObjetivo()
{
    if (m_sesion.soloLectura())
        return;
    const std::optional<int> actual = m_sesion.duracionMinutos();
    const std::optional<QString> respuesta = Escritorio::actual().pedirTexto(
        tr("Duración aproximada (minutos):"), actual ? QString::number(*actual) : QString());
    // Cancelling leaves the target as it was. An accepted answer that is empty or unreadable goes
    // on and passes no value to the session.
    if (!respuesta)
        return;
    m_sesion.cambiarDuracion(leerObjetivo(*respuesta));
}

void BarraDuracion::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.fillRect(rect(), m_noche ? EstiloGuion::hojaNoche() : QColor(Qt::white));
    // The bottom row of pixels is painted over the background as the dividing line.
    pintor.fillRect(QRect(0, height() - 1, width(), 1), m_noche ? QColor(63, 63, 70) : gris(0.9));
}

void BarraDuracion::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    cargarEstructuras();
}

void BarraDuracion::mostrarEstimado()
{
    // One sheet counts as one minute, so the count is shown as minutes without conversion.
    m_estimado->setText(tr("%1 min estimados").arg(m_control.hojas.value()));
}

// Updates the existing tracks when the lanes are the same and rebuilds the rows only when they
// differ. Progress changes often, and rebuilding each time would destroy a track whose balloon is
// open.
void BarraDuracion::mostrarCarriles()
{
    const QList<CarrilEstructura> halladas
        = m_sesion.estructuras().carriles(m_sesion.datosConfiguracion());
    // Two or more lanes get 4 pixels of air above and below; a single lane fits the bar's minimum
    // height without them.
    layout()->setContentsMargins(0, halladas.size() >= 2 ? 4 : 0, 0, halladas.size() >= 2 ? 4 : 0);
    // Without any structure a default lane stands in, so the progress still has a track.
    const QList<CarrilEstructura> carriles
        = halladas.isEmpty() ? QList<CarrilEstructura> {CarrilEstructura {}} : halladas;
    const double avance = progreso(m_control.hojas, m_sesion.duracionMinutos());

    // The sizes are compared first, which keeps the loop from reading past the end of m_pistas.
    bool mismas = m_pistas.size() == carriles.size();
    for (qsizetype i = 0; mismas && i < carriles.size(); ++i)
        mismas = m_pistas.at(i)->carril() == carriles.at(i);
    if (mismas) {
        for (PistaDuracion *pista : std::as_const(m_pistas)) {
            pista->ponerProgreso(avance);
            pista->ponerNoche(m_noche);
        }
        return;
    }

    // Deleting a row also deletes its name and its track, which are its children, so m_pistas is
    // only cleared. The balloon index referred to these rows and goes with them.
    qDeleteAll(m_filas);
    m_filas.clear();
    m_pistas.clear();
    m_pistaConGlobo.reset();
    // If one lane has a name, all rows get the name column, even an empty one, so the tracks stay
    // aligned.
    const bool conNombres
        = std::any_of(carriles.cbegin(), carriles.cend(),
                      [](const CarrilEstructura &c) { return !c.nombre.isEmpty(); });
    for (qsizetype i = 0; i < carriles.size(); ++i) {
        const CarrilEstructura &carril = carriles.at(i);
        auto *fila = new QWidget(m_carriles);
        fila->setObjectName(QStringLiteral("carril"));
        auto *disposicion = new QHBoxLayout(fila);
        disposicion->setContentsMargins(0, 0, 0, 0);
        disposicion->setSpacing(8);
        if (conNombres) {
            auto *nombre = new QLabel(carril.nombre, fila);
            nombre->setObjectName(QStringLiteral("nombreCarril"));
            nombre->setTextFormat(Qt::PlainText);
            nombre->setFixedWidth(anchoNombre);
            nombre->setFont(letra(font(), 10, QFont::Medium));
            if (i == 1)
                nombre->setStyleSheet(QStringLiteral("color: rgb(3, 105, 161);"));
            else
                nombre->setForegroundRole(QPalette::PlaceholderText);
            disposicion->addWidget(nombre);
        }
        auto *pista = new PistaDuracion(carril, i == 1, fila);
        pista->ponerAnchoBarra(anchoPista);
        pista->ponerProgreso(avance);
        pista->ponerNoche(m_noche);
        // Height of the lanes below this one, which the track needs for its balloon: with three
        // lanes the values are 28, 14 and 0.
        pista->ponerBajo(int(carriles.size() - 1 - i) * altoPorCarril);
        // The callback is stored in the track, so it holds both objects weakly and does nothing
        // once either has gone.
        QPointer<ControlEditor> control(&m_control);
        QPointer<SesionGuion> sesion(&m_sesion);
        pista->irA = [control, sesion](const PuntoEstructura &punto) {
            if (control && sesion)
                control->irAMomento(punto, sesion->duracionMinutos());
        };
        // The position stays valid for as long as the track does, because any change in the lanes
        // rebuilds every row.
        const int indice = int(i);
        connect(pista, &PistaDuracion::alAbrir, this,
                [this, indice](bool abierto) { alAbrirGlobo(indice, abierto); });
        disposicion->addWidget(pista);
        m_columnaCarriles->addWidget(fila);
        m_filas.append(fila);
        m_pistas.append(pista);
    }
}

// Remembers which lane has its balloon open. When lane 1 opens before lane 0 reports closing, the
// late report does not match the index and leaves lane 1 marked.
void BarraDuracion::alAbrirGlobo(int indice, bool abierto)
{
    if (abierto)
        m_pistaConGlobo = indice;
    else if (m_pistaConGlobo == indice)
        m_pistaConGlobo.reset();
    // The row of the open balloon lies above the others.
    if (m_pistaConGlobo && *m_pistaConGlobo < m_filas.size())
        m_filas.at(*m_pistaConGlobo)->raise();
}

void BarraDuracion::mostrarObjetivo()
{
    const std::optional<int> objetivo = m_sesion.duracionMinutos();
    m_objetivo->setText(objetivo ? tr("%1 min objetivo").arg(*objetivo) : tr("Definir duración"));
    // The style is set again on each call because the text colour depends on m_noche; that is why
    // the night mode signal also leads here.
    m_objetivo->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }"
                       "QPushButton:disabled { color: %2; }")
            .arg(colorCss(m_noche ? gris(0.89) : gris(0.25)), colorCss(gris(0.6))));
    MotivosControles::habilitar(
        *m_objetivo, m_sesion.soloLectura() ? MotivosControles::soloLectura() : QString());
}

void BarraDuracion::mostrarHoy()
{
    // The rule and the text show or hide together, so no divider is left without text beside it.
    const bool mostrar = m_escritura && m_escritura->mostrarHoy();
    m_regla->setVisible(mostrar);
    m_hoy->setVisible(mostrar);
    if (mostrar)
        m_hoy->setText(textoHoy(m_escritura->hoyAgregadas(), m_escritura->hoySegundos()));
}

QCoro::Task<> BarraDuracion::cargarEstructuras()
{
    // Nothing of the bar is used after the wait, so the bar may go meanwhile.
    BibliotecaEstructuras &biblioteca = m_sesion.estructuras();
    // Showing the bar again costs nothing once the library is loaded.
    if (biblioteca.cargada())
        co_return;
    const Cuenta &cuenta = Cuenta::shared();
    // The lanes are not refreshed here: the library's signals call mostrarCarriles when the
    // structures arrive.
    co_await biblioteca.cargar(cuenta.cliente());
}
