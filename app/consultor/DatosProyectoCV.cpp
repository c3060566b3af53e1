/*
 * Builds a card of short questions about a script's project and writes each answer through the
 * consultant's guardarFicha. The constructor makes every row once and connects cvCambiado to
 * mostrar, so control runs in a loop: a click saves a field, the consultant reports the change,
 * and mostrar hides or shows rows and hands the chosen genres to ponerGeneros. Apart from the text
 * being typed, the widgets hold no answers of their own. The other-genre row depends on m_otro,
 * which holds a value exactly while that row is open, and on m_recortando, which silences the
 * field's own signal while code changes its text.
 */
#include "DatosProyectoCV.h"

#include "DiagnosticoCV.h"
#include "EstiloCV.h"
#include "FlujoLayout.h"
#include "comun/Blancos.h"
#include "comun/Grafemas.h"
#include "comun/Numeros.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Plain text keeps QLabel from guessing at markup in a translated string. The label has no parent
// yet: the layout it is added to gives it one, as with the other helpers here.
QLabel *texto(const QString &contenido, const QColor &color)
{
    auto *etiqueta = new QLabel(contenido);
    etiqueta->setTextFormat(Qt::PlainText);
    QPalette colores = etiqueta->palette();
    colores.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(colores);
    return etiqueta;
}

// A row of the form that stretches across the card.
QWidget *fila(const QString &nombre)
{
    auto *fila = new QWidget;
    fila->setObjectName(nombre);
    fila->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return fila;
}

QHBoxLayout *renglon(QWidget *fila)
{
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(8);
    return disposicion;
}

// The field takes any text, as it has no validator; what is typed is judged by numeroValido, which
// governs the save button beside it.
QLineEdit *campoNumero(const QString &nombre)
{
    auto *campo = new QLineEdit;
    campo->setObjectName(nombre);
    campo->setFixedWidth(DatosProyectoCV::anchoNumero);
    return campo;
}

// Each word is a literal inside its own tr call, because the translation tools collect literals
// and not variables. Whatever is neither of the first two reads as a series, which fits the three
// values of formatos.
QString etiquetaFormato(const QString &formato)
{
    if (formato == u"Cortometraje")
        return DatosProyectoCV::tr("Cortometraje");
    if (formato == u"Largometraje")
        return DatosProyectoCV::tr("Largometraje");
    return DatosProyectoCV::tr("Serie");
}

// Both sides are lowered, so "drama" finds "Drama", but accents still count: "accion" does not
// find "Acción".
bool contiene(const QStringList &lista, const QString &genero)
{
    const QString buscado = genero.toLower();
    for (const QString &uno : lista) {
        if (uno.toLower() == buscado)
            return true;
    }
    return false;
}

// Saves one field; once the service took it, the field it came from is emptied. A failure leaves
// the field as it is, beside the save's alert.
QCoro::Task<> guardarYVaciar(QPointer<Corvalis> cv, QPointer<QLineEdit> campo, QString clave,
                             QString valor)
{
    if (!cv)
        co_return;
    // The form may be closed and destroyed while the save is awaited. The pointers are taken by
    // value to outlive the caller's frame, and the field's one turns null if the field has gone,
    // hence the second check.
    const bool guardado = co_await cv->guardarFicha(clave, valor);
    if (guardado && campo)
        campo->clear();
}

} // namespace

const QStringList &DatosProyectoCV::formatos()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const QStringList lista {u"Cortometraje"_s, u"Largometraje"_s, u"Serie"_s};
    return lista;
}

const QStringList &DatosProyectoCV::generos()
{
    static const QStringList lista {u"Drama"_s,     u"Comedia"_s,         u"Thriller"_s,
                                    u"Terror"_s,    u"Ciencia ficción"_s, u"Fantasía"_s,
                                    u"Romance"_s,   u"Acción"_s,          u"Misterio"_s,
                                    u"Animación"_s, u"Musical"_s,         u"Documental"_s};
    return lista;
}

DatosProyectoCV::DatosProyectoCV(Corvalis &cv, QWidget *padre)
    : TarjetaCV(EstiloCV::gris200, Qt::white, padre)
    , m_cv(&cv)
{
    setObjectName(u"datosProyecto"_s);
    auto *contenido = new QWidget;
    contenido->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    // The qualified name is needed: this class has an agregar of its own, which hides the base's.
    TarjetaCV::agregar(contenido);

    // 1. The question and the close mark.
    auto *cabecera = fila(u"cabecera"_s);
    auto *arriba = renglon(cabecera);
    auto *pregunta
        = texto(tr("Para ubicar la historia, cuéntame un poco del proyecto:"), EstiloCV::gris800);
    pregunta->setObjectName(u"pregunta"_s);
    pregunta->setFont(EstiloCV::sistema(13));
    pregunta->setWordWrap(true);
    arriba->addWidget(pregunta, 1, Qt::AlignTop);
    m_cerrar = new PulgarCV(u"xmark"_s, EstiloCV::gris400, tr("Cerrar"));
    m_cerrar->setObjectName(u"cerrar"_s);
    m_cerrar->setFont(EstiloCV::sistema(11, QFont::DemiBold));
    connect(m_cerrar, &QAbstractButton::clicked, this, &DatosProyectoCV::cerrarFormulario);
    arriba->addWidget(m_cerrar, 0, Qt::AlignTop);
    columna->addWidget(cabecera);

    // 2. The format chips; none is chosen, since the row goes once the sheet has a format.
    m_filaFormato = fila(u"filaFormato"_s);
    auto *formato = new QVBoxLayout(m_filaFormato);
    formato->setContentsMargins(0, 0, 0, 0);
    formato->setSpacing(6);
    formato->addWidget(texto(tr("Formato"), EstiloCV::gris500));
    auto *flujoFormatos = new QWidget;
    auto *chipsFormato = new FlujoLayout(6, flujoFormatos);
    // The chips' actions hold a guarded pointer, so a click after the consultant has gone does
    // nothing.
    QPointer<Corvalis> consultor = m_cv;
    for (const QString &valor : formatos()) {
        // The label is translated, but the click saves the untranslated value from formatos.
        auto *chip = new Chip(etiquetaFormato(valor), false, [consultor, valor] {
            if (consultor)
                consultor->guardarFicha(u"formato"_s, valor);
        });
        chip->setObjectName(u"formato-"_s + valor);
        chipsFormato->addWidget(chip);
        m_chipsFormato.append(chip);
    }
    formato->addWidget(flujoFormatos);
    columna->addWidget(m_filaFormato);

    // 3. The running time, in minutes.
    m_filaDuracion = fila(u"filaDuracion"_s);
    auto *duracion = renglon(m_filaDuracion);
    duracion->addWidget(texto(tr("Duración"), EstiloCV::gris500), 0, Qt::AlignVCenter);
    m_duracion = campoNumero(u"duracion"_s);
    duracion->addWidget(m_duracion, 0, Qt::AlignVCenter);
    duracion->addWidget(texto(tr("minutos"), EstiloCV::gris500), 0, Qt::AlignVCenter);
    duracion->addStretch();
    m_guardarDuracion = new BotonTexto(tr("Guardar"), EstiloCV::ambar700);
    m_guardarDuracion->setObjectName(u"guardarDuracion"_s);
    duracion->addWidget(m_guardarDuracion, 0, Qt::AlignVCenter);
    columna->addWidget(m_filaDuracion);

    // 4. A series' number of episodes.
    m_filaEpisodios = fila(u"filaEpisodios"_s);
    auto *episodios = renglon(m_filaEpisodios);
    episodios->addWidget(texto(tr("Episodios"), EstiloCV::gris500), 0, Qt::AlignVCenter);
    m_episodios = campoNumero(u"episodios"_s);
    episodios->addWidget(m_episodios, 0, Qt::AlignVCenter);
    episodios->addStretch();
    m_guardarEpisodios = new BotonTexto(tr("Guardar"), EstiloCV::ambar700);
    m_guardarEpisodios->setObjectName(u"guardarEpisodios"_s);
    episodios->addWidget(m_guardarEpisodios, 0, Qt::AlignVCenter);
    columna->addWidget(m_filaEpisodios);

    // 5-6. The genres: the standard ones, then those chosen besides, then "Otro…".
    const QString colores
        = u"<span style=\"color:%1\">%2</span> <span style=\"color:%3\">%4</span>"_s;
    // The label is rich text, so the translations are escaped lest a "<" or "&" be read as markup.
    // All four values go in with one arg call, which leaves a "%1" inside a translation alone.
    auto *titulo = new QLabel(colores.arg(EstiloCV::gris500.name(), tr("Géneros").toHtmlEscaped(),
                                          EstiloCV::gris400.name(),
                                          tr("(elige uno o varios)").toHtmlEscaped()));
    titulo->setObjectName(u"tituloGeneros"_s);
    titulo->setTextFormat(Qt::RichText);
    columna->addWidget(titulo);
    m_flujoGeneros = new QWidget;
    m_flujoGeneros->setObjectName(u"generos"_s);
    m_flujoGeneros->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_generos = new FlujoLayout(6, m_flujoGeneros);
    // This chip is made once and outlives every redrawing of the genres; ponerGeneros takes it out
    // and puts it back last.
    m_chipOtro = new Chip(tr("Otro…"), false, [this] { abrirOtro(); });
    m_chipOtro->setObjectName(u"otro"_s);
    m_chipOtro->ponerPunteado(true);
    m_generos->addWidget(m_chipOtro);
    columna->addWidget(m_flujoGeneros);

    // 7. Another genre, or several separated by commas.
    m_filaOtro = fila(u"filaOtro"_s);
    auto *otro = renglon(m_filaOtro);
    m_campoOtro = new QLineEdit;
    m_campoOtro->setObjectName(u"campoOtro"_s);
    m_campoOtro->setPlaceholderText(tr("Escribe el género"));
    otro->addWidget(m_campoOtro, 1, Qt::AlignVCenter);
    m_agregar = new BotonTexto(tr("Agregar"), EstiloCV::ambar700);
    m_agregar->setObjectName(u"agregar"_s);
    otro->addWidget(m_agregar, 0, Qt::AlignVCenter);
    // Hidden explicitly, or it would appear with the card. This matches m_otro, which starts
    // without a value.
    m_filaOtro->hide();
    columna->addWidget(m_filaOtro);

    // The duration and the episodes save only a whole number of 1 or more.
    m_guardarDuracion->setEnabled(false);
    m_guardarEpisodios->setEnabled(false);
    connect(m_duracion, &QLineEdit::textChanged, this, [this](const QString &escrito) {
        m_guardarDuracion->setEnabled(numeroValido(escrito));
    });
    connect(m_episodios, &QLineEdit::textChanged, this, [this](const QString &escrito) {
        m_guardarEpisodios->setEnabled(numeroValido(escrito));
    });
    connect(m_guardarDuracion, &QAbstractButton::clicked, this, [this] {
        const QString escrito = m_duracion->text();
        // The sheet gets the text as typed together with its unit, so 90 is saved as "90 minutos"
        // when untranslated; the episodes go as the bare number.
        if (numeroValido(escrito))
            guardarYVaciar(m_cv, m_duracion, u"duracion"_s, tr("%1 minutos").arg(escrito));
    });
    connect(m_guardarEpisodios, &QAbstractButton::clicked, this, [this] {
        const QString escrito = m_episodios->text();
        if (numeroValido(escrito))
            guardarYVaciar(m_cv, m_episodios, u"episodios"_s, escrito);
    });
    connect(m_campoOtro, &QLineEdit::textChanged, this, &DatosProyectoCV::recortarOtro);
    // The chosen genres as the sheet holds them now: the chips were drawn from the same list.
    connect(m_campoOtro, &QLineEdit::returnPressed, this, [this] {
        // m_otro may be read only while the row is open. Since agregar closes the row, a second
        // Return adds nothing.
        if (m_cv && m_otro)
            agregar(*m_otro, m_cv->generos());
    });
    connect(m_agregar, &QAbstractButton::clicked, this, [this] {
        if (m_cv && m_otro)
            agregar(*m_otro, m_cv->generos());
    });

    connect(&cv, &Corvalis::cvCambiado, this, &DatosProyectoCV::mostrar);
    // The signal tells only of later changes, so the present state is drawn here. It has to come
    // last, because mostrar touches the rows, the genre flow and the "Otro…" chip.
    mostrar();
}

bool DatosProyectoCV::numeroValido(const QString &texto)
{
    // Text that gives no number fails like one below 1: "12" passes, "0" and an empty field do
    // not.
    const std::optional<std::int64_t> numero = Numeros::entero(texto);
    return numero && *numero >= 1;
}

QStringList DatosProyectoCV::nuevos(const QString &texto, const QStringList &elegidos)
{
    QStringList lista;
    for (const QString &pieza : texto.split(u',', Qt::SkipEmptyParts)) {
        // Trimming comes before the cut, so leading blanks do not use up the 40 characters, and a
        // piece of blanks alone ends up empty and is dropped. With Drama chosen, "Western,
        // drama,,Noir" yields Western and Noir.
        const QString genero
            = Grafemas::primeros(Blancos::sinEspaciosNiTabuladores(pieza), maximoGenero);
        if (!genero.isEmpty() && !contiene(elegidos, genero))
            lista.append(genero);
    }
    return lista;
}

void DatosProyectoCV::agregar(const QString &texto, const QStringList &elegidos)
{
    // This must be worked out before the row closes: the form's own calls pass the text inside
    // m_otro by reference, and cerrarOtro resets it, so `texto` may not be read afterwards.
    const QStringList agregados = nuevos(texto, elegidos);
    // The row closes whether or not anything is left to add.
    cerrarOtro();
    if (agregados.isEmpty() || !m_cv)
        return;
    // The text saved carries the whole choice, not just the additions: Drama chosen and Western
    // typed give "Drama, Western".
    m_cv->guardarFicha(u"generos"_s, (elegidos + agregados).join(u", "_s));
}

void DatosProyectoCV::mostrar()
{
    if (!m_cv)
        return;
    const Corvalis &cv = *m_cv;
    m_filaFormato->setVisible(!cv.formatoConocido());
    m_filaDuracion->setVisible(!cv.duracionConocida());
    // Unlike the other two rows, this one needs two conditions: a series, and no number of
    // episodes yet. It can therefore appear once the format is answered.
    m_filaEpisodios->setVisible(cv.esSerie() && cv.valorFicha(u"episodios"_s).isEmpty());
    ponerGeneros(cv.generos());
}

void DatosProyectoCV::ponerGeneros(const QStringList &elegidos)
{
    // Every change of the record comes here: the chips are made again only when the choice
    // changed.
    if (m_hechosPara == elegidos)
        return;
    // The optional starts without a value, which differs even from an empty list, so the first
    // call always draws the chips.
    m_hechosPara = elegidos;
    while (QLayoutItem *item = m_generos->takeAt(0)) {
        // A chip being pressed may be what changed the choice: it goes once its click is over.
        if (QWidget *chip = item->widget(); chip && chip != m_chipOtro) {
            // Leaving the layout does not take the chip off its parent widget, so without hiding
            // it would stay painted until it is deleted.
            chip->hide();
            chip->deleteLater();
        }
        // takeAt hands over the layout item, and deleting that leaves its widget alive, which is
        // what lets m_chipOtro be added again below.
        delete item;
    }
    m_chipsGenero.clear();

    // The standard genres keep their places, chosen or not, and other choices follow in the
    // sheet's order. With Drama and Western chosen there are thirteen chips: the twelve, then
    // Western.
    QStringList mostrados = generos();
    for (const QString &genero : elegidos) {
        if (!contiene(generos(), genero))
            mostrados.append(genero);
    }
    for (const QString &genero : std::as_const(mostrados)) {
        // Each chip carries the list it was drawn from, and its click toggles the genre against
        // that list.
        auto *chip = new Chip(genero, contiene(elegidos, genero),
                              [this, genero, elegidos] { elegirGenero(genero, elegidos); });
        chip->setObjectName(u"genero"_s);
        m_generos->addWidget(chip);
        m_chipsGenero.append(chip);
    }
    m_generos->addWidget(m_chipOtro);
}

void DatosProyectoCV::elegirGenero(const QString &genero, const QStringList &elegidos)
{
    if (!m_cv)
        return;
    // Removing drops every entry equal but for letter case, so a genre held twice goes with one
    // click. From Drama and Western, clicking Drama saves "Western", while clicking Terror saves
    // "Drama, Western, Terror". Removing the last one saves an empty text.
    QStringList lista;
    if (contiene(elegidos, genero)) {
        const QString quitado = genero.toLower();
        for (const QString &uno : elegidos) {
            if (uno.toLower() != quitado)
                lista.append(uno);
        }
    } else {
        lista = elegidos;
        lista.append(genero);
    }
    m_cv->guardarFicha(u"generos"_s, lista.join(u", "_s));
}

void DatosProyectoCV::abrirOtro()
{
    // An empty text is still a value, and it marks the row as open; without it recortarOtro would
    // ignore what is typed.
    m_otro = QString();
    m_campoOtro->clear();
    m_chipOtro->hide();
    m_filaOtro->show();
    m_campoOtro->setFocus();
}

void DatosProyectoCV::cerrarOtro()
{
    // Dropping the value first means that Return and the add button find nothing to add from here
    // on.
    m_otro.reset();
    m_recortando = true;
    m_campoOtro->clear();
    m_recortando = false;
    m_filaOtro->hide();
    m_chipOtro->show();
}

// Runs at each change of the field and keeps m_otro equal to its text, cut if need be.
void DatosProyectoCV::recortarOtro()
{
    if (m_recortando || !m_otro)
        return;
    QString escrito = m_campoOtro->text();
    // A long paste keeps its first 80 characters, never half of one.
    if (Grafemas::contar(escrito) > maximoOtro) {
        escrito = Grafemas::primeros(escrito, maximoOtro);
        // setText sends textChanged, which leads back into this method; the flag makes that inner
        // call return at once, and m_otro is set below.
        m_recortando = true;
        m_campoOtro->setText(escrito);
        m_recortando = false;
    }
    m_otro = escrito;
}

void DatosProyectoCV::cerrarFormulario()
{
    // Without a consultant nothing is recorded. Otherwise this only stores the closing and hides
    // no widget itself.
    if (!m_cv)
        return;
    // For this script from now on, through the user defaults, and for this consultant at once.
    const QString codigo = m_cv->sesion ? m_cv->sesion->codigo() : QString();
    QSettings().setValue(Corvalis::claveDatosCerrados + codigo, true);
    m_cv->datosCerrados = true;
}
