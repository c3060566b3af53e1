#pragma once

#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The problem report's form: what happened, the screenshot the menu command captured (kept,
// replaced by a chosen or dropped image, or left out), and the send. Once the service accepts
// the report the form gives way to the thanks.
//
// The description must hold 5 user-perceived characters once trimmed, and at most its first
// 5,000 go. The screenshot goes as a PNG one pixel per point, at most 2,000 points wide.
class VistaReportarProblema : public QWidget
{
    Q_OBJECT

public:
    explicit VistaReportarProblema(QWidget *padre = nullptr);

    // The most characters of a description that are sent, and the fewest that may be.
    static constexpr qsizetype maximoCaracteres = 5000;
    static constexpr qsizetype minimoCaracteres = 5;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    friend class tst_VistaReportarProblema;

    QCoro::Task<> enviar();
    void elegirImagen();
    bool soltar(const QMimeData *datos);
    void ponerCaptura(const QImage &imagen);
    void mostrarCaptura();
    void actualizar();
    static std::optional<QByteArray> png(const QImage &imagen);
    // The text without white space and line breaks at either end.
    QString descripcionRecortada() const;

    std::optional<QImage> m_captura;
    bool m_enviando = false;
    bool m_enviado = false;
    std::optional<QString> m_error;

    QStackedWidget *m_paginas = nullptr;
    QPlainTextEdit *m_descripcion = nullptr;
    QWidget *m_seccionCaptura = nullptr;
    QStackedWidget *m_estadoCaptura = nullptr;
    QLabel *m_imagen = nullptr;
    QCheckBox *m_adjuntar = nullptr;
    QLabel *m_textoError = nullptr;
    QPushButton *m_enviar = nullptr;
};
