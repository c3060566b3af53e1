/*
 * Edits the production calendar's settings in a JSON draft: key dates, weekly free days, special
 * days, hours, meal and pages per day. A user's change goes through poner, which stores it, brings
 * the widgets up to date and then announces it. The widgets hold no values of their own: functions
 * registered with alRefrescar copy the draft back into them, and the day buttons are painted from
 * it through m_mes. Only the chosen kind of day, m_tipo, and the month on show live outside the
 * draft. The draft must be filled before construction, since the controls read it while they are
 * built.
 */
#include "ConfiguracionCalendario.h"

#include "calendario/MesCalendario.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/ProduccionGuion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int anchoTipos = 380;
constexpr int anchoSelector = 160;
constexpr int anchoDia = 32;
constexpr int altoDia = 30;
constexpr int anchoLibre = 18;
// Hours of a working day. Both limits are multiples of the step, so limiting a rounded value never
// takes it off the half hour grid.
constexpr double horasMinimas = 4;
constexpr double horasMaximas = 18;
constexpr double pasoHoras = 0.5;

// Shapes in the draft: an array of weekday numbers with Sunday as 0, an object from day text to
// kind, and a number of hours. Readers below accept a missing or wrongly typed value and use a
// default.
const QString claveLibres = QStringLiteral("calendario_dias_libres_semana");
const QString claveEspeciales = QStringLiteral("calendario_dias_especiales");
const QString claveJornada = QStringLiteral("calendario_jornada_horas");

QFont letra(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

QLabel *secundario(const QString &texto, int pixeles = 11)
{
    auto *etiqueta = new QLabel(texto);
    etiqueta->setFont(letra(pixeles));
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    etiqueta->setWordWrap(true);
    return etiqueta;
}

QLabel *encabezado(const QString &texto)
{
    auto *etiqueta = new QLabel(texto);
    etiqueta->setFont(letra(12, QFont::Bold));
    return etiqueta;
}

// The very short weekday symbols of the interface language, Sunday first.
QString simboloDia(int numero)
{
    return ProduccionGuion::diaSemanaInicial(numero);
}

// Anything that names no day gives nothing: a missing key, a null, a number, or text that
// CalendarioRodaje cannot read. A date switched off is stored as null and so ends up here as "no
// date".
std::optional<QDate> fechaDe(const QJsonValue &valor)
{
    if (!valor.isString())
        return std::nullopt;
    const std::optional<QDateTime> dia = CalendarioRodaje::dia(valor.toString());
    if (!dia)
        return std::nullopt;
    return dia->date();
}

QGridLayout *rejilla()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // Labels and fields use columns 0 and 1; the empty third column takes the spare width, which
    // keeps the fields next to their labels.
    grid->setColumnStretch(2, 1);
    return grid;
}

} // namespace

const QList<ConfiguracionCalendario::Entrada> &ConfiguracionCalendario::fechas()
{
    // Built on the first call and kept for the life of the process, so the titles stay in the
    // language installed at that moment. The lists in the next functions behave the same way.
    static const QList<Entrada> lista {
        {QStringLiteral("calendario_fecha_inicio_prep"), tr("Inicio de preproducción")},
        {QStringLiteral("calendario_fecha_inicio_prod"), tr("Inicio de rodaje")},
        {QStringLiteral("calendario_fecha_fin_rodaje"), tr("Fin de rodaje (opcional)")},
        {QStringLiteral("calendario_fecha_fin_post"), tr("Fin de posproducción")},
    };
    return lista;
}

const QList<ConfiguracionCalendario::Entrada> &ConfiguracionCalendario::tipos()
{
    // The empty key stands for "no kind": with it chosen, marcarDia removes a day's entry instead
    // of writing one.
    static const QList<Entrada> lista {
        {QString(), tr("Ninguno")},
        {QStringLiteral("feriado"), tr("🎉 Feriado")},
        {QStringLiteral("viaje"), tr("✈️ Viaje")},
        {QStringLiteral("libre"), tr("🚫 Día libre")},
    };
    return lista;
}

const QList<std::pair<int, QString>> &ConfiguracionCalendario::comidas()
{
    static const QList<std::pair<int, QString>> lista = [] {
        QList<std::pair<int, QString>> hecha {{0, tr("Sin comida")}};
        for (int minutos : {30, 45, 60, 90, 120})
            hecha.append({minutos, tr("%1 min").arg(minutos)});
        return hecha;
    }();
    return lista;
}

const QList<std::pair<int, QString>> &ConfiguracionCalendario::metas()
{
    static const QList<std::pair<int, QString>> lista = [] {
        QList<std::pair<int, QString>> hecha;
        for (int octavos : {8, 16, 20, 24, 28, 32, 40, 48})
            hecha.append({octavos, ProduccionGuion::octavosTexto(octavos)});
        return hecha;
    }();
    return lista;
}

// Gives nothing for the empty kind and for kinds it does not know; pintarDia then falls back to
// the symbol of the weekly free days.
std::optional<QString> ConfiguracionCalendario::icono(const QString &tipo)
{
    if (tipo == u"feriado")
        return QStringLiteral("🎉");
    if (tipo == u"viaje")
        return QStringLiteral("✈️");
    if (tipo == u"libre")
        return QStringLiteral("🚫");
    return std::nullopt;
}

// Rounds to the nearest half hour and then limits to 4 to 18. For 9.25 the division gives 18.5,
// which rounds to 19 and returns 9.5; for 3 the rounding changes nothing and the limit returns 4.
double ConfiguracionCalendario::horasJornada(double horas)
{
    // std::round takes halves away from zero.
    const double redondeadas = std::round(horas / pasoHoras) * pasoHoras;
    return std::clamp(redondeadas, horasMinimas, horasMaximas);
}

// Each builder returns a finished block whose widgets have already read the draft, so nothing has
// to be refreshed at the end. m_mes does not exist until tiposDia() has run.
ConfiguracionCalendario::ConfiguracionCalendario(QJsonObject &borrador, QWidget *padre)
    : QWidget(padre)
    , m_borrador(borrador)
{
    setObjectName(QStringLiteral("configuracionCalendario"));
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(14);

    QGridLayout *gridFechas = rejilla();
    for (int fila = 0; fila < fechas().size(); ++fila) {
        gridFechas->addWidget(new QLabel(fechas().at(fila).titulo), fila, 0);
        gridFechas->addWidget(fecha(fechas().at(fila).clave), fila, 1, Qt::AlignLeft);
    }
    pila->addLayout(gridFechas);

    auto *orden = new QLabel;
    orden->setObjectName(QStringLiteral("errorOrden"));
    orden->setFont(letra(11));
    QPalette rojo = orden->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    orden->setPalette(rojo);
    // Placed in the layout before its refresh is registered, because that runs at once and may
    // show the label; a label without a parent would open as a window of its own.
    pila->addWidget(orden);
    alRefrescar([this, orden] {
        const std::optional<QString> mensaje = error();
        orden->setVisible(mensaje.has_value());
        orden->setText(mensaje.value_or(QString()));
    });

    pila->addWidget(diasLibres());
    pila->addWidget(tiposDia());

    QGridLayout *gridJornada = rejilla();
    gridJornada->addWidget(new QLabel(tr("Jornada")), 0, 0);
    gridJornada->addWidget(jornada(), 0, 1, Qt::AlignLeft);
    gridJornada->addWidget(new QLabel(tr("Comidas")), 1, 0);
    gridJornada->addWidget(selector(QStringLiteral("calendario_comida_minutos"), 60, comidas()), 1,
                           1, Qt::AlignLeft);
    gridJornada->addWidget(new QLabel(tr("Páginas por día")), 2, 0);
    gridJornada->addWidget(selector(QStringLiteral("calendario_meta_octavos"), 24, metas()), 2, 1,
                           Qt::AlignLeft);
    pila->addLayout(gridJornada);
}

// Runs the function once, so a new control shows the draft immediately, and keeps it for every
// later change. The functions hold plain pointers to their widgets, so those widgets must live as
// long as this object.
void ConfiguracionCalendario::alRefrescar(std::function<void()> refresco)
{
    refresco();
    m_refrescos.append(std::move(refresco));
}

// Every change refreshes everything, which is how one edit reaches other controls, such as a date
// and the order message. A refresh function must not call poner, since that would come back here
// without end.
void ConfiguracionCalendario::refrescar()
{
    for (const std::function<void()> &refresco : std::as_const(m_refrescos))
        refresco();
    if (m_mes)
        m_mes->refrescar();
}

// The order matters: the widgets are refreshed from the new value first, and listeners of
// borradorCambiado then find both the draft and the controls up to date. The value is stored even
// when error() has a complaint.
void ConfiguracionCalendario::poner(const QString &clave, const QJsonValue &valor)
{
    m_borrador.insert(clave, valor);
    refrescar();
    Q_EMIT borradorCambiado();
}

// Returns the first problem found, or nothing. Both comparisons are against the start of
// preproduction, so without that date nothing is checked, and a missing second date skips its own
// check. Equal dates are accepted.
std::optional<QString> ConfiguracionCalendario::error() const
{
    // Date texts "yyyy-MM-dd" sort as the days they name.
    const QJsonValue preparacion = m_borrador.value(u"calendario_fecha_inicio_prep");
    if (!preparacion.isString())
        return std::nullopt;
    const QString inicio = preparacion.toString();
    const QJsonValue rodaje = m_borrador.value(u"calendario_fecha_inicio_prod");
    if (rodaje.isString() && rodaje.toString() < inicio)
        return tr("El inicio de rodaje no puede ser antes de la preproducción.");
    const QJsonValue post = m_borrador.value(u"calendario_fecha_fin_post");
    if (post.isString() && post.toString() < inicio)
        return tr("El fin de posproducción no puede ser antes de la preproducción.");
    return std::nullopt;
}

// A missing or wrongly typed entry means Sunday is free, while a stored empty array means no day
// is. Elements that are not numbers are skipped.
QList<int> ConfiguracionCalendario::libresSemana() const
{
    const QJsonValue valor = m_borrador.value(claveLibres);
    if (!valor.isArray())
        return {0};
    QList<int> dias;
    for (const QJsonValue &elemento : valor.toArray())
        if (elemento.isDouble())
            dias.append(int(elemento.toDouble()));
    return dias;
}

// The map is taken whole or not at all: a single value that is not text makes it read as empty.
// marcarDia builds on this result, so its next write would then contain just the clicked day.
QJsonObject ConfiguracionCalendario::especiales() const
{
    const QJsonValue valor = m_borrador.value(claveEspeciales);
    if (!valor.isObject())
        return {};
    const QJsonObject mapa = valor.toObject();
    for (auto it = mapa.constBegin(); it != mapa.constEnd(); ++it)
        if (!it.value().isString())
            return {};
    return mapa;
}

QWidget *ConfiguracionCalendario::fecha(const QString &clave)
{
    auto *fila = new QWidget;
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    auto *interruptor = new QCheckBox;
    interruptor->setObjectName(QStringLiteral("interruptor-") + clave);
    interruptor->setAccessibleName(clave);
    disposicion->addWidget(interruptor);
    auto *selector = new QDateEdit;
    selector->setObjectName(QStringLiteral("fecha-") + clave);
    selector->setCalendar(CalendarioRodaje::calendario());
    selector->setTimeSpec(Qt::UTC);
    selector->setCalendarPopup(true);
    disposicion->addWidget(selector);
    QLabel *sinFecha = secundario(tr("Sin fecha"), 13);
    sinFecha->setObjectName(QStringLiteral("sinFecha-") + clave);
    disposicion->addWidget(sinFecha);
    disposicion->addStretch();

    connect(interruptor, &QCheckBox::toggled, this, [this, clave](bool encendido) {
        if (!encendido) {
            // Switching off keeps the key with a null value instead of removing it.
            poner(clave, QJsonValue::Null);
            return;
        }
        // Today is the current day at UTC, read back as the calendar reads every date.
        const QString hoy = CalendarioRodaje::texto(QDateTime::currentDateTimeUtc());
        poner(clave, CalendarioRodaje::texto(*CalendarioRodaje::dia(hoy)));
    });
    // Reached when the user edits the date; the blocked refresh below does not come through here.
    // The day is written as midnight UTC so that no local time offset can move it to a
    // neighbouring day.
    connect(selector, &QDateEdit::dateChanged, this, [this, clave](const QDate &elegida) {
        if (elegida.isValid())
            poner(clave,
                  CalendarioRodaje::texto(QDateTime(elegida, QTime(0, 0), QTimeZone::utc())));
    });
    alRefrescar([this, clave, interruptor, selector, sinFecha] {
        const std::optional<QDate> dia = fechaDe(m_borrador.value(clave));
        // Both blockers are needed. Checking the box for a stored date would otherwise emit
        // toggled and replace that date with today, and setDate would store a value and start
        // another refresh.
        const QSignalBlocker sinAvisoInterruptor(interruptor);
        const QSignalBlocker sinAvisoSelector(selector);
        interruptor->setChecked(dia.has_value());
        if (dia)
            selector->setDate(*dia);
        selector->setVisible(dia.has_value());
        sinFecha->setVisible(!dia.has_value());
    });
    return fila;
}

QWidget *ConfiguracionCalendario::diasLibres()
{
    auto *bloque = new QWidget;
    auto *pila = new QVBoxLayout(bloque);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(6);
    pila->addWidget(encabezado(tr("Días libres de la semana")));
    auto *fila = new QHBoxLayout;
    fila->setSpacing(4);
    for (int dia = 0; dia < 7; ++dia) {
        auto *boton = new QPushButton(simboloDia(dia));
        boton->setObjectName(QStringLiteral("libre-%1").arg(dia));
        boton->setCheckable(true);
        // Push buttons inside a dialog are auto default, so Enter could press one of them and
        // change the draft.
        boton->setAutoDefault(false);
        boton->setMinimumWidth(anchoLibre + 12);
        fila->addWidget(boton);
        connect(boton, &QPushButton::clicked, this, [this, dia](bool encendido) {
            // Starts from the list as read, default included: with nothing stored, pressing
            // Saturday (6) turns {0} into {0, 6} and stores both. Sorting keeps the stored numbers
            // ascending whatever the order of the clicks.
            QList<int> dias = libresSemana();
            if (encendido) {
                dias.append(dia);
                std::sort(dias.begin(), dias.end());
            } else {
                dias.removeAll(dia);
            }
            QJsonArray lista;
            for (int numero : std::as_const(dias))
                lista.append(numero);
            poner(claveLibres, lista);
        });
        alRefrescar([this, boton, dia] {
            // The checked state always comes from the draft, also right after a click, when Qt has
            // already toggled the button by itself.
            const QSignalBlocker sinAviso(boton);
            boton->setChecked(libresSemana().contains(dia));
        });
    }
    fila->addStretch();
    pila->addLayout(fila);
    return bloque;
}

QWidget *ConfiguracionCalendario::tiposDia()
{
    auto *bloque = new QWidget;
    auto *pila = new QVBoxLayout(bloque);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(6);
    pila->addWidget(encabezado(tr("Días especiales")));

    auto *segmentos = new QWidget;
    segmentos->setFixedWidth(anchoTipos);
    auto *fila = new QHBoxLayout(segmentos);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    // The group is exclusive by default, so one kind is checked at a time. It belongs to the
    // segment row and goes away with it.
    auto *grupo = new QButtonGroup(segmentos);
    for (const Entrada &tipo : tipos()) {
        auto *boton = new QPushButton(tipo.titulo);
        boton->setObjectName(QStringLiteral("tipo-")
                             + (tipo.clave.isEmpty() ? QStringLiteral("ninguno") : tipo.clave));
        boton->setCheckable(true);
        boton->setAutoDefault(false);
        boton->setChecked(tipo.clave == m_tipo);
        grupo->addButton(boton);
        fila->addWidget(boton, 1);
        const QString clave = tipo.clave;
        // Choosing a kind changes only m_tipo; the draft is untouched until a day is clicked.
        connect(boton, &QPushButton::clicked, this, [this, clave] { m_tipo = clave; });
    }
    pila->addWidget(segmentos);
    pila->addWidget(secundario(tr("Elige el tipo y haz clic en los días del mes.")));
    pila->addWidget(miniMes());
    return bloque;
}

// Builds the month whose day buttons are supplied from here: one function creates a button, the
// other paints it. The starting month is read from the draft only once, so a later change of the
// shooting date does not pass through this choice again.
QWidget *ConfiguracionCalendario::miniMes()
{
    // Shown first, the month is that of the first shooting day when there is one.
    const QDate hoy = QDate::currentDate();
    int anio = hoy.year();
    int mes = hoy.month();
    if (const std::optional<QDate> rodaje
        = fechaDe(m_borrador.value(u"calendario_fecha_inicio_prod"))) {
        const QCalendar::YearMonthDay partes
            = CalendarioRodaje::calendario().partsFromDate(*rodaje);
        anio = partes.year;
        mes = partes.month;
    }

    MesCalendario::Dias dias;
    dias.crear = [this](const QString &dia) -> QWidget * {
        auto *boton = new QPushButton;
        boton->setObjectName(QStringLiteral("dia-") + dia);
        boton->setFixedSize(anchoDia, altoDia);
        boton->setAutoDefault(false);
        boton->setFlat(true);
        boton->setFont(letra(10));
        // The day is fixed in the click handler when the button is made, so a button must only
        // ever be painted for that same day; otherwise it would show one day and mark another.
        connect(boton, &QPushButton::clicked, this, [this, dia] { marcarDia(dia); });
        return boton;
    };
    // The cast relies on the function above, which creates these widgets as QPushButton.
    dias.poner = [this](QWidget *boton, const QString &dia) {
        pintarDia(*static_cast<QPushButton *>(boton), dia);
    };
    m_mes = new MesCalendario(
        anio, mes, {.anchoDia = anchoDia, .altoVacio = altoDia, .separacion = 2}, std::move(dias));
    m_mes->setObjectName(QStringLiteral("miniMes"));
    return m_mes;
}

// The month widget owns the year and month on show; these accessors rely on m_mes, which the
// constructor sets through tiposDia().
int ConfiguracionCalendario::anio() const
{
    return m_mes->anio();
}

int ConfiguracionCalendario::mes() const
{
    return m_mes->mes();
}

void ConfiguracionCalendario::moverMes(int paso)
{
    m_mes->cambiarMes(paso);
}

// A special day's symbol wins over the weekly free mark, which appears only when there is no
// symbol. The background follows the presence of an entry, so a day with an unknown kind is still
// highlighted.
void ConfiguracionCalendario::pintarDia(QPushButton &boton, const QString &dia) const
{
    const QJsonObject dias = especiales();
    QString simbolo = icono(dias.value(dia).toString()).value_or(QString());
    if (simbolo.isEmpty()) {
        // Sunday is 0 here and 7 in QDate.
        const std::optional<QDate> fecha = fechaDe(dia);
        // QDate counts Monday as 1 to Sunday as 7, and the remainder by 7 turns 7 into 0 while
        // leaving 1 to 6 alone, so Saturday stays 6.
        const bool libre = fecha && libresSemana().contains(fecha->dayOfWeek() % 7);
        simbolo = libre ? QStringLiteral("💤") : QStringLiteral(" ");
    }
    // The last two characters of the day text are the day of the month, and going through a number
    // drops the leading zero: "05" shows as 5. A day without a mark gets a space, so each button
    // has two lines.
    boton.setText(QString::number(dia.right(2).toInt()) + QLatin1Char('\n') + simbolo);
    const bool especial = dias.contains(dia);
    boton.setProperty("especial", especial);
    boton.setStyleSheet(especial
                            ? QStringLiteral("QPushButton { background-color: rgba(255, 149, 0, "
                                             "46); border-radius: 4px; }")
                            : QStringLiteral("QPushButton { background-color: rgba(0, 0, 0, 10); "
                                             "border-radius: 4px; }"));
}

// The change is made on a copy of the map, and poner stores the whole map back. With no kind
// chosen, the entry is removed, which does nothing for a day that has none.
void ConfiguracionCalendario::marcarDia(const QString &dia)
{
    // A click sets the chosen kind, replacing another; it never toggles.
    QJsonObject dias = especiales();
    if (m_tipo.isEmpty())
        dias.remove(dia);
    else
        dias.insert(dia, m_tipo);
    poner(claveEspeciales, dias);
}

QWidget *ConfiguracionCalendario::jornada()
{
    auto *fila = new QWidget;
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    auto *etiqueta = new QLabel;
    etiqueta->setObjectName(QStringLiteral("jornada"));
    disposicion->addWidget(etiqueta);
    // Builds both step buttons, which differ only in the sign of delta. The hours are read from
    // the draft on each click, so repeated clicks add up without a counter here.
    const auto paso = [this](const char *nombre, const QString &texto, double delta) {
        auto *boton = new QToolButton;
        boton->setObjectName(QString::fromLatin1(nombre));
        boton->setText(texto);
        connect(boton, &QToolButton::clicked, this, [this, delta] {
            const QJsonValue guardadas = m_borrador.value(claveJornada);
            const double horas = guardadas.isDouble() ? guardadas.toDouble() : 12;
            // The sum is rounded to the grid as well, so a stored value between steps returns to
            // it: 11.3 plus 0.5 is 11.8, which becomes 12. With nothing stored the count starts at
            // 12, so the first plus stores 12.5.
            poner(claveJornada,
                  horasJornada(std::clamp(horas + delta, horasMinimas, horasMaximas)));
        });
        return boton;
    };
    QToolButton *menos = paso("jornadaMenos", QStringLiteral("−"), -pasoHoras);
    QToolButton *mas = paso("jornadaMas", QStringLiteral("+"), pasoHoras);
    disposicion->addWidget(menos);
    disposicion->addWidget(mas);
    alRefrescar([this, etiqueta, menos, mas] {
        const QJsonValue guardadas = m_borrador.value(claveJornada);
        const double horas = guardadas.isDouble() ? guardadas.toDouble() : 12;
        etiqueta->setText(
            tr("%1 horas").arg(QLocale().toString(horas, 'g', QLocale::FloatingPointShortest)));
        // At a limit the button that would go past it is disabled; at 18 hours only the minus
        // remains active.
        menos->setEnabled(horas > horasMinimas);
        mas->setEnabled(horas < horasMaximas);
    });
    return fila;
}

// Shows `defecto` while the key holds no number, without writing it: the draft gets a value only
// when the user picks an entry. The default should be one of the options, as 60 and 24 are in
// their lists, or nothing would be selected.
QWidget *ConfiguracionCalendario::selector(const QString &clave, int defecto,
                                           const QList<std::pair<int, QString>> &opciones)
{
    auto *lista = new QComboBox;
    lista->setObjectName(clave);
    lista->setFixedWidth(anchoSelector);
    for (const auto &[valor, etiqueta] : opciones)
        lista->addItem(etiqueta, valor);
    // activated comes only from the user, also when the entry already shown is picked again, and
    // that stores a default that was merely displayed.
    connect(lista, &QComboBox::activated, this, [this, clave, lista](int indice) {
        if (indice >= 0)
            poner(clave, lista->itemData(indice).toInt());
    });
    alRefrescar([this, lista, clave, defecto] {
        // A stored value that is no option selects none and stays until the user picks one.
        const QJsonValue guardado = m_borrador.value(clave);
        const int valor = guardado.isDouble() ? int(guardado.toDouble()) : defecto;
        // Catches fractions that truncation would hide: a stored 45.5 becomes 45, which is an
        // option, but the two differ and so none is selected. A whole number outside the list,
        // such as 50 minutes, reaches the same result through findData, which returns -1.
        const bool entero = !guardado.isDouble() || guardado.toDouble() == valor;
        const QSignalBlocker sinAviso(lista);
        lista->setCurrentIndex(entero ? lista->findData(valor) : -1);
    });
    return lista;
}
