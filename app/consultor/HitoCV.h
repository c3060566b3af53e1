#pragma once

#include "ComponentesCV.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class BotonAmbar;
class Corvalis;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

// The card of a milestone the consultant proposes under an answer: loglines, a synopsis, an
// outline, the series' premise, a season arc, the episodes or the pilot. Each proposed text can
// be picked and edited before it goes to the project sheet or to the series bible; the episodes
// can go to the bible, and an outline to Brivane. It keeps only the edit in progress; every
// action is one of the consultant's, and the message's extras stop showing the card once its
// proposal is resolved.
class HitoCV : public TarjetaCV
{
    Q_OBJECT

public:
    // What is being edited: where it will be stored ("logline", "sinopsis" or "biblia") and the
    // text as it stands.
    struct Edicion
    {
        QString destino;
        QString valor;

        bool operator==(const Edicion &) const = default;
    };

    // The longest edit, in user-perceived characters, for the bible and for the sheet.
    static constexpr int maximoBiblia = 20000;
    static constexpr int maximoFicha = 2000;

    HitoCV(Corvalis &cv, const QJsonObject &mensaje, const QJsonObject &hito,
           QWidget *padre = nullptr);

    // The title of a kind of milestone; a kind it does not know is its own title.
    static QString nombre(const QString &tipo);

    const std::optional<Edicion> &editando() const { return m_editando; }

private:
    // The options with their buttons and the rows, for the record as it is: a series and the
    // right to create in Brivane decide them.
    void mostrar();
    void editar(const QString &destino, const QString &valor);
    void cancelar();
    // Keeps the edit within its length as it changes.
    void cambioEnElCampo();
    void ajustarAltura();
    void habilitar();
    void guardar();

    QPointer<Corvalis> m_cv;
    QJsonObject m_mensaje;
    QString m_tipo;
    QStringList m_opciones;
    QList<QJsonObject> m_momentos;
    std::optional<Edicion> m_editando;
    // What the options and rows shown were made for.
    std::optional<std::pair<bool, bool>> m_hechoPara;

    QVBoxLayout *m_bloques;
    QWidget *m_editor;
    QPlainTextEdit *m_campo;
    BotonAmbar *m_guardar;
    QWidget *m_momentosCaja;
    QWidget *m_filaEpisodios;
    BotonAmbar *m_episodios;
    QWidget *m_filaBrivane;
    BotonAmbar *m_brivane;
    bool m_poniendo = false;
};
