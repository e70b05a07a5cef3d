#include "gui/dlg_setting.h"

#include "common/cookies_file.h"
#include "common/protocol.h"
#include "gui/dlg_balloon_tip.h"
#include "gui/dlg_folder_rules.h"
#include "core/setting.h"
#include "gui/wnd_tip_button.h"
#include "common/skin_loader.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

DlgSetting::DlgSetting(CSetting& setting, QWidget* parent) : QDialog(parent), setting_(setting) {
  limitLabel_ = new QLabel(this);
  limit_ = new QComboBox(this);
  autoContinue_ = new QCheckBox(this);
  packCbz_ = new QCheckBox(this);
  notifyDone_ = new QCheckBox(this);
  askExit_ = new QCheckBox(this);
  delayLabel_ = new QLabel(this);
  delay_ = new QSpinBox(this);
  delay_->setRange(0, protocol::kMaxPageDelaySeconds);
  maxPagesLabel_ = new QLabel(this);
  maxPages_ = new QSpinBox(this);
  maxPages_->setRange(1, protocol::kMostMaxPages);
  tip_ = new CWndTipButton(this);
  proxyLabel_ = new QLabel(this);
  proxy_ = new QLineEdit(this);
  // A proxy address with a user and a port is long: the field shows all of it.
  proxy_->setMinimumWidth(proxy_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 44);
  cookiesLabel_ = new QLabel(this);
  cookies_ = new QLineEdit(this);
  ok_ = new QPushButton(this);
  cancel_ = new QPushButton(this);
  ok_->setDefault(true);
  cancel_->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(limitLabel_, 0, 0);
  grid->addWidget(limit_, 0, 1);
  grid->addWidget(tip_, 0, 2);
  grid->addWidget(autoContinue_, 1, 0, 1, 3);
  grid->addWidget(packCbz_, 2, 0, 1, 3);
  grid->addWidget(delayLabel_, 3, 0);
  grid->addWidget(delay_, 3, 1);
  grid->addWidget(maxPagesLabel_, 4, 0);
  grid->addWidget(maxPages_, 4, 1);
  grid->addWidget(proxyLabel_, 5, 0);
  grid->addWidget(proxy_, 5, 1, 1, 2);
  grid->addWidget(cookiesLabel_, 6, 0);
  grid->addWidget(cookies_, 6, 1, 1, 2);
  grid->addWidget(notifyDone_, 7, 0, 1, 3);
  grid->addWidget(askExit_, 8, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  grid->addLayout(buttons, 9, 0, 1, 3);
  connect(ok_, &QPushButton::clicked, this, &DlgSetting::accept);
  connect(cancel_, &QPushButton::clicked, this, &DlgSetting::reject);

  setWindowTitle(Text(0));
  limitLabel_->setText(Text(2));
  const QString itemFormat = Text(3);
  for (int count = 1; count <= CSetting::kMaxDownloads; ++count)
    limit_->addItem(dialogs::FormatNumber(itemFormat, count));
  autoContinue_->setText(Text(4));
  packCbz_->setText(Text(10));
  notifyDone_->setText(Text(14));
  askExit_->setText(Text(16));
  delayLabel_->setText(Text(11));
  maxPagesLabel_->setText(Text(15));
  tip_->SetTipText(Text(5));
  proxyLabel_->setText(Text(12));
  proxy_->setPlaceholderText(QStringLiteral("socks5://user:password@host:1080"));
  cookiesLabel_->setText(Text(17));
  cookies_->setPlaceholderText(QStringLiteral("~/cookies.txt"));
  ok_->setText(Text(8));
  cancel_->setText(Text(9));

  limit_->setCurrentIndex(ListIndexFor(setting_.max_download));
  autoContinue_->setChecked(setting_.auto_continue != 0);
  packCbz_->setChecked(setting_.pack_cbz != 0);
  notifyDone_->setChecked(setting_.notify_done != 0);
  askExit_->setChecked(setting_.ask_exit != 0);
  delay_->setValue(setting_.page_delay);
  maxPages_->setValue(setting_.max_pages);
  proxy_->setText(setting_.network.proxy);
  cookies_->setText(setting_.cookies_file);
}

QString DlgSetting::Text(int key) {
  return FCSkinLoader::LoadLanguageText(QStringLiteral("IDD_SETTING"), key);
}

int DlgSetting::ListIndexFor(int maxDownload) {
  return std::clamp(maxDownload, 1, int(CSetting::kMaxDownloads)) - 1;
}

bool DlgSetting::CookiesFileUsable(const QString& path) {
  const common::CookiesFile file = common::ReadCookiesFile(path);
  if (!file.error.isEmpty()) {
    dialogs::ShowBalloonTip(Text(18), cookies_);
    return false;
  }
  if (file.malformedLines.isEmpty() || cookiesWarned_ == path) return true;
  cookiesWarned_ = path;
  QStringList numbers;
  for (int line : file.malformedLines.mid(0, 10)) numbers << QString::number(line);
  if (file.malformedLines.size() > 10) numbers << QStringLiteral("...");
  dialogs::ShowBalloonTip(Text(19).replace(QLatin1String("%s"), numbers.join(QStringLiteral(", "))),
                          cookies_);
  return false;
}

void DlgSetting::accept() {
  const QString proxy = proxy_->text().trimmed();
  if (!proxy.isEmpty() && !common::ParseProxy(proxy)) {
    dialogs::ShowBalloonTip(Text(13), proxy_);
    return;
  }
  const QString cookies = cookies_->text().trimmed();
  if (!cookies.isEmpty() && !CookiesFileUsable(cookies)) return;
  setting_.cookies_file = cookies;
  setting_.network.proxy = proxy;
  common::ApplyNetworkSetting(setting_.network);
  setting_.max_download = limit_->currentIndex() + 1;
  setting_.auto_continue = autoContinue_->isChecked() ? 1 : 0;
  setting_.pack_cbz = packCbz_->isChecked() ? 1 : 0;
  setting_.notify_done = notifyDone_->isChecked() ? 1 : 0;
  setting_.ask_exit = askExit_->isChecked() ? 1 : 0;
  setting_.page_delay = delay_->value();
  setting_.max_pages = maxPages_->value();
  QDialog::accept();
}
