#pragma once

#include "ComponentesCV.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class Corvalis;
class FlujoLayout;
class PulgarCV;
class QLabel;
class QLineEdit;

// The small form under the first answer of an ideas conversation that asks what the project
// sheet still lacks: the format, the running time, a series' episodes and the genres. Each
// answer is saved at once as a field of the sheet, and the rows come and go with the sheet: a
// row is shown only while its datum is unknown, the genres always. The close mark ends the form
// for this script, across launches.
//
// The form's own state is the text of the duration and episodes fields and the other-genre field
// (`otro`, none while that row is closed); everything else is drawn from the sheet. Saves run on
// their own and the form waits for none: a failed one is alerted by the consultant, and the field
// keeps its text.
class DatosProyectoCV : public TarjetaCV
{
    Q_OBJECT

public:
    // A format offered: the value stored in the sheet, always the Spanish word.
    static const QStringList &formatos();
    // The twelve standard genres, in their order, written the same in every language.
    static const QStringList &generos();

    // The longest other-genre text, and the longest genre it adds, in user-perceived characters.
    static constexpr int maximoOtro = 80;
    static constexpr int maximoGenero = 40;
    static constexpr int anchoNumero = 64;

    explicit DatosProyectoCV(Corvalis &cv, QWidget *padre = nullptr);

    // A duration or a number of episodes the form saves: a whole number of 1 or more, digits
    // only after an optional "+", nothing around them.
    static bool numeroValido(const QString &texto);
    // What `texto` adds to `elegidos`: its comma-separated pieces, trimmed of spaces and tabs and
    // cut to their first 40 characters, that are neither empty nor chosen already (letter case
    // aside); a piece typed twice is added twice.
    static QStringList nuevos(const QString &texto, const QStringList &elegidos);
    // Closes the other-genre row and saves `elegidos` followed by what `texto` adds, when it adds
    // anything.
    void agregar(const QString &texto, const QStringList &elegidos);

    const std::optional<QString> &otro() const { return m_otro; }

    PulgarCV *cerrar() const { return m_cerrar; }
    QWidget *filaFormato() const { return m_filaFormato; }
    QWidget *filaDuracion() const { return m_filaDuracion; }
    QWidget *filaEpisodios() const { return m_filaEpisodios; }
    QWidget *filaOtro() const { return m_filaOtro; }
    QLineEdit *campoDuracion() const { return m_duracion; }
    QLineEdit *campoEpisodios() const { return m_episodios; }
    QLineEdit *campoOtro() const { return m_campoOtro; }
    BotonTexto *guardarDuracion() const { return m_guardarDuracion; }
    BotonTexto *guardarEpisodios() const { return m_guardarEpisodios; }
    BotonTexto *botonAgregar() const { return m_agregar; }
    // The format chips, in order.
    const QList<Chip *> &chipsFormato() const { return m_chipsFormato; }
    // The genre chips in order, "Otro…" aside.
    const QList<Chip *> &chipsGenero() const { return m_chipsGenero; }
    Chip *chipOtro() const { return m_chipOtro; }

private:
    // The rows the sheet calls for, and the genre chips for its genres.
    void mostrar();
    void ponerGeneros(const QStringList &elegidos);
    void elegirGenero(const QString &genero, const QStringList &elegidos);
    void abrirOtro();
    void cerrarOtro();
    void recortarOtro();
    void cerrarFormulario();

    QPointer<Corvalis> m_cv;
    std::optional<QString> m_otro;
    // The chosen genres the chips were made for.
    std::optional<QStringList> m_hechosPara;

    PulgarCV *m_cerrar;
    QWidget *m_filaFormato;
    QWidget *m_filaDuracion;
    QWidget *m_filaEpisodios;
    QWidget *m_filaOtro;
    QLineEdit *m_duracion;
    QLineEdit *m_episodios;
    QLineEdit *m_campoOtro;
    BotonTexto *m_guardarDuracion;
    BotonTexto *m_guardarEpisodios;
    BotonTexto *m_agregar;
    QList<Chip *> m_chipsFormato;
    QList<Chip *> m_chipsGenero;
    Chip *m_chipOtro;
    QWidget *m_flujoGeneros;
    FlujoLayout *m_generos;
    // The other-genre field is being cut by the form, not typed into.
    bool m_recortando = false;
};
