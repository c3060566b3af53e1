/*
 * Builds the sheet where a project's details are edited, checks what is typed and hands it to the
 * session. The first show copies the session's values into the fields, and refrescar works out
 * again what is usable when the duration text, the read-only state or the saving state changes.
 * The pickers write their codes straight into m_formato and m_tipo, while the number and the
 * duration are read from their fields at save time. guardar marks the save as running and starts
 * enviar, a coroutine that waits for the session and reports back if the sheet still exists.
 */
#include "VistaDetallesProyecto.h"

#include "comun/Grafemas.h"
#include "comun/Numeros.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

constexpr qsizetype largoNumero = 50;
constexpr std::int64_t duracionMinima = 1;
constexpr std::int64_t duracionMaxima = 600;

// Blanks here are space separators and tabs; a line break is not one.
bool esBlanco(QChar c)
{
    // The tab needs its own test because Unicode classes it as a control character, not as a space
    // separator.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Moves both ends inwards past the blanks. For "\t 90 " (five characters) inicio stops at 2 and
// fin at 4, so mid(2, 2) gives "90"; in a text of blanks alone inicio reaches fin and the result
// is empty.
QString recortado(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && esBlanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && esBlanco(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

// An empty code stands for no choice and goes to the session as no value, not as an empty string.
std::optional<QString> opcional(const QString &codigo)
{
    return codigo.isEmpty() ? std::nullopt : std::optional(codigo);
}

// The save goes on after the sheet is gone: "Cancelar" while it waits closes the sheet without
// stopping it.
QCoro::Task<> enviar(QPointer<SesionGuion> sesion, QPointer<VistaDetallesProyecto> hoja,
                     QString numero, std::optional<QString> formato, std::optional<QString> tipo,
                     std::optional<int> duracion, std::function<void(bool)> terminar)
{
    // The parameters are taken by value so that they live in the coroutine through the wait, when
    // guardar's locals are gone. Each QPointer is tested right before its use; a session that has
    // already gone counts as a failed save.
    bool hecho = false;
    if (sesion)
        hecho = co_await sesion->cambiarDetalles(numero, formato, tipo, duracion);
    if (hoja)
        terminar(hecho);
}

} // namespace

const QList<std::pair<QString, QString>> &VistaDetallesProyecto::formatos()
{
    // Built on the first call, labels included, so the translator has to be installed before then.
    // The codes are what findData matches against the session's value: rename one and a project
    // that holds the old code shows no selection.
    static const QList<std::pair<QString, QString>> lista {
        {QStringLiteral("cortometraje"), tr("Cortometraje")},
        {QStringLiteral("largometraje"), tr("Largometraje")},
        {QStringLiteral("serie"), tr("Serie")},
        {QStringLiteral("otro"), tr("Otro")},
    };
    return lista;
}

const QList<std::pair<QString, QString>> &VistaDetallesProyecto::tipos()
{
    static const QList<std::pair<QString, QString>> lista {
        {QStringLiteral("ficcion"), tr("Ficción")},
        {QStringLiteral("documental"), tr("Documental")},
        {QStringLiteral("hibrido"), tr("Híbrido")},
        {QStringLiteral("animacion"), tr("Animación")},
        {QStringLiteral("otro"), tr("Otro")},
    };
    return lista;
}

std::optional<std::int64_t> VistaDetallesProyecto::minutos(const QString &duracion)
{
    return Numeros::entero(recortado(duracion));
}

// An empty duration is valid because the field is optional; guardar then sends no value. Otherwise
// both limits are included: "600" passes, "601" and "0" do not, and neither does text that minutos
// cannot read.
bool VistaDetallesProyecto::duracionValida(const QString &duracion)
{
    if (recortado(duracion).isEmpty())
        return true;
    const std::optional<std::int64_t> valor = minutos(duracion);
    return valor && *valor >= duracionMinima && *valor <= duracionMaxima;
}

VistaDetallesProyecto::VistaDetallesProyecto(SesionGuion &sesion, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
{
    setObjectName(QStringLiteral("vistaDetallesProyecto"));
    setWindowTitle(tr("Detalles del proyecto"));
    setFixedWidth(ancho);
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(20, 20, 20, 20);
    pila->setSpacing(14);

    auto *titulo = new QLabel(tr("Detalles del proyecto"), this);
    titulo->setObjectName(QStringLiteral("titulo"));
    QFont negrita = titulo->font();
    negrita.setPixelSize(13);
    negrita.setWeight(QFont::DemiBold);
    titulo->setFont(negrita);
    pila->addWidget(titulo);

    m_formulario = new QWidget(this);
    auto *formulario = new QFormLayout(m_formulario);
    formulario->setContentsMargins(0, 0, 0, 0);
    m_numero = new QLineEdit(m_formulario);
    m_numero->setObjectName(QStringLiteral("numero"));
    m_numero->setPlaceholderText(tr("ej. 1er borrador"));
    formulario->addRow(tr("Número de tratamiento"), m_numero);
    // selector parents the picker to m_formulario, which must therefore exist by now.
    m_formatos = selector("formato", formatos(), &VistaDetallesProyecto::m_formato);
    formulario->addRow(tr("Formato"), m_formatos);
    m_tipos = selector("tipo", tipos(), &VistaDetallesProyecto::m_tipo);
    formulario->addRow(tr("Tipo de proyecto"), m_tipos);
    m_duracion = new QLineEdit(m_formulario);
    m_duracion->setObjectName(QStringLiteral("duracion"));
    m_duracion->setPlaceholderText(tr("ej. 90"));
    // refrescar uses m_mensaje and m_guardar, which are created further down, so this field's text
    // must not be set before the constructor reaches its end.
    connect(m_duracion, &QLineEdit::textChanged, this, &VistaDetallesProyecto::refrescar);
    formulario->addRow(tr("Duración aproximada (minutos)"), m_duracion);
    pila->addWidget(m_formulario);

    m_mensaje = new QLabel(tr("La duración va de 1 a 600 minutos."), this);
    m_mensaje->setObjectName(QStringLiteral("mensaje"));
    QFont pequena = m_mensaje->font();
    pequena.setPixelSize(11);
    m_mensaje->setFont(pequena);
    QPalette rojo = m_mensaje->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    m_mensaje->setPalette(rojo);
    pila->addWidget(m_mensaje);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // Push buttons in a dialog are auto-default unless told otherwise; this leaves "Guardar" as
    // the one that Enter in a field triggers.
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(cancelar);
    m_guardar = new QPushButton(this);
    m_guardar->setObjectName(QStringLiteral("guardar"));
    m_guardar->setDefault(true);
    connect(m_guardar, &QPushButton::clicked, this, &VistaDetallesProyecto::guardar);
    botones->addWidget(m_guardar);
    pila->addLayout(botones);

    connect(&sesion, &SesionGuion::soloLecturaCambiado, this, &VistaDetallesProyecto::refrescar);
    refrescar();
}

// The member pointer lets one function serve both pickers: it says which of m_formato and m_tipo
// receives the chosen code. The prompt is item 0 and carries an empty code, so going back to it
// clears the choice.
QComboBox *VistaDetallesProyecto::selector(const char *nombre,
                                           const QList<std::pair<QString, QString>> &opciones,
                                           QString VistaDetallesProyecto::*campo)
{
    auto *lista = new QComboBox(m_formulario);
    lista->setObjectName(QString::fromLatin1(nombre));
    lista->addItem(tr("Selecciona…"), QString());
    for (const auto &[codigo, etiqueta] : opciones)
        lista->addItem(etiqueta, codigo);
    // activated fires for the user's choices but not for setCurrentIndex, so showing a code from
    // the session never overwrites the member it came from.
    connect(lista, &QComboBox::activated, this, [this, lista, campo](int indice) {
        this->*campo = lista->itemData(indice).toString();
    });
    return lista;
}

// findData returns -1 for an unknown code, and index -1 leaves the picker blank. A known one sits
// one place further than in its table because of the prompt: "serie", third among the formats, is
// item 3.
void VistaDetallesProyecto::mostrarEleccion(QComboBox *lista, const QString &codigo)
{
    // A code the table lacks selects nothing and is kept as it is.
    lista->setCurrentIndex(lista->findData(codigo));
}

// Show events can come more than once, for instance when a minimised window is restored; loading
// on the first alone keeps what the user has typed since.
void VistaDetallesProyecto::showEvent(QShowEvent *evento)
{
    if (!m_cargada) {
        m_cargada = true;
        cargar();
    }
    QDialog::showEvent(evento);
}

void VistaDetallesProyecto::cargar()
{
    if (!m_sesion)
        return;
    m_numero->setText(m_sesion->numeroTratamiento());
    // A value that is not a string, such as a JSON null, is taken as no choice.
    m_formato = m_sesion->formato().isString() ? m_sesion->formato().toString() : QString();
    m_tipo = m_sesion->tipoProyecto().isString() ? m_sesion->tipoProyecto().toString() : QString();
    mostrarEleccion(m_formatos, m_formato);
    mostrarEleccion(m_tipos, m_tipo);
    const std::optional<int> duracion = m_sesion->duracionMinutos();
    m_duracion->setText(duracion ? QString::number(*duracion) : QString());
    refrescar();
}

// A session that no longer exists is treated as read-only. The save button also depends on there
// being no save under way and on a valid duration.
void VistaDetallesProyecto::refrescar()
{
    const bool soloLectura = !m_sesion || m_sesion->soloLectura();
    const bool valida = duracionValida(m_duracion->text());
    const QString motivo = soloLectura ? MotivosControles::soloLectura() : QString();
    MotivosControles::habilitar(*m_formulario, motivo);
    m_mensaje->setVisible(!valida);
    m_guardar->setText(m_guardando ? tr("Guardando…") : tr("Guardar"));
    MotivosControles::habilitar(*m_guardar, motivo, !m_guardando && valida);
}

void VistaDetallesProyecto::guardar()
{
    // Since the method is public, it can be called without a click; this check applies the
    // button's conditions to such calls too.
    if (!m_guardar->isEnabled())
        return;
    // Set before enviar is called, because a QCoro task starts at once and could run the callback
    // before the call returns.
    m_guardando = true;
    refrescar();
    // Trimming comes first so that blanks at the start do not use up part of the limit.
    const QString numero = Grafemas::primeros(recortado(m_numero->text()), largoNumero);
    const std::optional<std::int64_t> duracion = minutos(m_duracion->text());
    QPointer<VistaDetallesProyecto> yo(this);
    // The narrowing to int loses nothing: an enabled button means the duration is empty or between
    // 1 and 600.
    enviar(m_sesion, yo, numero, opcional(m_formato), opcional(m_tipo),
           duracion ? std::optional<int>(int(*duracion)) : std::nullopt, [yo](bool hecho) {
               // yo needs no test here, as enviar calls this only while the sheet exists. After a
               // failure the sheet stays open with its values, ready for another try.
               yo->m_guardando = false;
               yo->refrescar();
               if (hecho)
                   yo->accept();
           });
}
