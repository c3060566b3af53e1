#pragma once

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

// The machine's spell checking: our layer over hunspell and the dictionaries installed as
// .aff/.dic pairs. A dictionary is known by the name of its files ("es_MX", "en_US"); a language
// that only has regional dictionaries is also known by the bare language ("es"), standing for
// its own region's dictionary ("es_ES") when there is one, else the first by name. Debian ships
// no plain "es", and a script's "es-419" has to land somewhere.
//
// Dictionaries open once per process, on a worker thread, each file once however many names
// point at it. Checking asks only for what is open; `preparar` starts the opening and `listo`
// says when a name can answer. Words pass to each dictionary in its own encoding.
class ServicioOrtografia : public QObject
{
    Q_OBJECT

public:
    // The folders searched for dictionaries, in order; the first holding a name wins.
    // One open dictionary, with the encoding it reads words in.
    struct Diccionario;

    explicit ServicioOrtografia(const QStringList &carpetas, QObject *parent = nullptr);
    ~ServicioOrtografia() override;

    // The machine's: /usr/share/hunspell, then /usr/share/myspell/dicts.
    static ServicioOrtografia &shared();
    static QStringList carpetasDelSistema();

    // Every name a dictionary answers to, sorted.
    const QStringList &disponibles() const { return m_disponibles; }

    // Starts opening these dictionaries, those not open yet; unknown names are left out.
    void preparar(const QStringList &nombres);
    // Opened (or failed to open) for good.
    bool listo(const QString &nombre) const;
    // Waits until these are open: for work that needs an answer now, such as a review.
    void esperar(const QStringList &nombres);

    // Whether one of the dictionaries accepts the word. An empty word, a number and a word
    // holding a digit are always accepted; a dictionary that is not open yet accepts nothing and
    // is skipped, and with none open at all the word is accepted.
    bool acepta(const QString &palabra, const QStringList &nombres) const;
    // The guesses of the dictionaries in turn, merged without repeats, at most `hasta`.
    QStringList sugerencias(const QString &palabra, const QStringList &nombres, int hasta) const;

Q_SIGNALS:
    // A dictionary finished opening: whoever checked without it may check again.
    void cargado(const QString &nombre);

private:
    // The open dictionary of a name, or none while it opens or when it failed.
    const Diccionario *abierto(const QString &nombre) const;

    QStringList m_disponibles;
    // Name → the .aff path it stands for.
    QHash<QString, QString> m_archivos;
    // .aff path → the opening; shared by every name of that file.
    QHash<QString, QFuture<std::shared_ptr<Diccionario>>> m_abriendo;
};
