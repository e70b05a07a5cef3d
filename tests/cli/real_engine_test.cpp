// folivex-get with the real Gantrell and its browser against chapters of a local site: whole
// chapters land in their archives with the language their pages state, a link search of
// a local list page prints lines that --list takes back, the chapters of series list pages are
// found by themselves, and a followed series downloads only the chapters its page gained.
#include "chapter_site.h"
#include "common/library_init.h"
#include "image_bytes.h"
#include "local_proxy.h"
#include "platform/process.h"
#include "series_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <zip.h>

using namespace testing_support;

namespace {

constexpr int kRunTimeoutMs = 300000; // browsers on a loaded 2-core machine

struct Result {
  int code = -1;
  QString out;
  QString err;
};

Result RunGet(const QStringList& args, const QString& folder,
              const QList<QPair<QString, QString>>& variables = {},
              const QString& program = FOLIVEX_GET_PATH) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("FOLIVEX_GET_ENGINE");
  for (const auto& [name, value] : variables) env.insert(name, value);
  env.insert("FOLIVEX_OPENER", "/bin/false"); // folivex-get replaces it by itself for --links
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(folder);
  process.start(program, args);
  if (!process.waitForStarted(10000)) return {};
  process.closeWriteChannel();
  if (!process.waitForFinished(kRunTimeoutMs)) {
    process.kill();
    process.waitForFinished(5000);
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

class RealEngineTest : public ::testing::Test {
protected:
  ImageLibraryInit magick_; // the chapters' pictures are made here
  LocalSite site_;
  Sandbox box_;
};

// Every entry of an archive, name and bytes, in order; empty when it cannot be opened.
QList<QPair<QString, QByteArray>> ReadArchive(const QString& path) {
  QList<QPair<QString, QByteArray>> entries;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
  if (!zip) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t stat;
    if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0) break;
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
    if (!file) break;
    QByteArray bytes(qsizetype(stat.size), '\0');
    zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    entries.append({QString::fromUtf8(stat.name), bytes});
  }
  zip_discard(zip);
  return entries;
}

QString PageFile(int page) { return QString("%1.jpg").arg(page, 3, 10, QLatin1Char('0')); }

// The first `pages` pages of `chapter` lie in `folder`, byte for byte, and nothing else: no
// half page, no part file.
void ExpectPages(const QString& folder, const Chapter& chapter, int pages) {
  SCOPED_TRACE(folder.toStdString());
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), pages);
  for (int page = 1; page <= pages; ++page)
    EXPECT_EQ(ReadBytes(folder + "/" + PageFile(page)), chapter.images[page - 1]) << page;
}

// The process `pid` and every process below it, as they are now.
QList<platform::ProcessRef> Tree(pid_t pid) {
  QList<platform::ProcessRef> tree{platform::IdentifyProcess(pid)};
  for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
    const QByteArray stat = ReadBytes("/proc/" + name + "/stat");
    if (stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toInt() == pid) tree << Tree(name.toInt());
  }
  return tree;
}

} // namespace

TEST_F(RealEngineTest, EnginesAndTheirBrowsersEndWithAKilledFrontEnd) {
  const Chapter a = AddChapter(site_, "/a/", ChapterKind::NextLinks, 20);
  const Chapter b = AddChapter(site_, "/b/", ChapterKind::NextLinks, 20);
  const QString tmp = box_.file("tmp");
  // The engine program notes its process id, then becomes the real engine.
  const QString engine = box_.file("engine.sh");
  ASSERT_TRUE(QDir().mkpath(tmp) && WriteBytes(engine, ("#!/bin/sh\necho $$ >> engines\nexec '" +
                                                        AppFolder() + "Gantrell' \"$@\"\n").toUtf8()));
  QFile::setPermissions(engine, QFile::ReadOwner | QFile::ExeOwner);
  QProcess get;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : {std::pair{"TMPDIR", tmp}, {"FOLIVEX_GET_ENGINE", engine}})
    env.insert(name, value);
  get.setProcessEnvironment(env);
  get.setWorkingDirectory(box_.path());
  get.start(FOLIVEX_GET_PATH, {"-j", "2", "--delay", "1", a.PageUrl(site_, 1), "a", b.PageUrl(site_, 1), "b"});
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(box_.file("a/001.jpg")) && QFile::exists(box_.file("b/001.jpg")); },
                      kRunTimeoutMs));

  QList<platform::ProcessRef> left;
  for (const QByteArray& pid : ReadBytes(box_.file("engines")).trimmed().split('\n')) left << Tree(pid.toInt());
  ASSERT_GE(left.size(), 4); // two engines and their browsers
  ::kill(pid_t(get.processId()), SIGKILL);
  const auto running = [&] { return std::count_if(left.begin(), left.end(), platform::IsProcessRunning); };
  EXPECT_TRUE(WaitFor([&] { return running() == 0; }, 10000)) << running() << " of " << left.size() << " run on";
  for (const platform::ProcessRef& process : left) platform::SignalProcess(process, SIGKILL);
  EXPECT_TRUE(QDir(tmp).entryList({"gantrell-profile-*"}, QDir::Dirs).isEmpty());
  EXPECT_EQ(QDir(tmp).entryList({"folivex-get-*"}, QDir::Dirs).size(), 1) << "only SIGKILL leaves it";
  // The next run removes it.
  const Chapter c = AddChapter(site_, "/c/", ChapterKind::NextLinks, 2);
  EXPECT_EQ(RunGet({c.PageUrl(site_, 1), "c"}, box_.path(), {{"TMPDIR", tmp}}).code, 0);
  EXPECT_TRUE(QDir(tmp).entryList({"folivex-get-*"}, QDir::Dirs).isEmpty());
}

TEST_F(RealEngineTest, ACopiedProgramFolderWithoutItsEmptyFoldersStillSavesAChapter) {
  const Chapter chapter = AddChapter(site_, "/copied/", ChapterKind::NextLinks, 2);
  // The two programs alone: a copy made by a tool that leaves empty folders out.
  const QString app = box_.file("app/");
  for (const char* program : {"folivex-get", "Gantrell"})
    ASSERT_TRUE(QDir().mkpath(app) && QFile::copy(AppFolder() + program, app + program));
  const Result r = RunGet({chapter.PageUrl(site_, 1), "c"}, box_.path(), {}, app + "folivex-get");
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(ReadBytes(box_.file("c/002.jpg")), chapter.images[1]);

  // Where no report can be written the engine says so and ends; the chapter fails at once
  // instead of waiting for reports that never come.
  ASSERT_TRUE(QDir(app + "skin").removeRecursively());
  ASSERT_TRUE(WriteBytes(app + "skin", "a file where the folder should be"));
  const Result failed = RunGet({chapter.PageUrl(site_, 1), "d"}, box_.path(), {}, app + "folivex-get");
  EXPECT_EQ(failed.code, 1);
  EXPECT_TRUE(failed.err.contains("Gantrell: cannot write the report file " + app + "skin/cmd/"))
      << failed.err.toStdString();
}

TEST_F(RealEngineTest, HttpsLinkSearchLinesFeedTheListAndEachKindOfProxyCarriesChapters) {
  LocalSite secure(SiteScheme::Https);
  const Chapter english = AddChapter(secure, "/en/", ChapterKind::EnglishLinks, 2);
  const Chapter strip = AddLongStrip(secure, "/strip/", 3);
  const Chapter plain = AddChapter(site_, "/plain/", ChapterKind::NextLinks, 2);
  secure.AddPage("/list.html", QString("<html><body><h1>Chapters</h1><a href=\"%1\">Chapter 1</a><br>"
                                       "<a href=\"mailto:editor@example.com\">mail</a><br>"
                                       "<a href=\"%2\" target=\"_blank\">Chapter 2</a></body></html>")
                                   .arg(english.PageUrl(secure, 1), strip.PageUrl(secure, 1)));
  const QPair<QString, QString> trust{"FOLIVEX_EXTRA_CA", LocalSite::CertificateFile()};
  const Result links = RunGet({"--links", secure.Url("/list.html"), "found"}, box_.path(), {trust});
  ASSERT_EQ(links.code, 0) << links.err.toStdString();
  EXPECT_EQ(links.out.toStdString(), (english.PageUrl(secure, 1) + "   found/Chapter 1\n" +
                                      strip.PageUrl(secure, 1) + "   found/Chapter 2\n").toStdString());

  // The lines, fed back, download their chapters into the folders they name; an http proxy
  // with a login tunnels them, a SOCKS5 one carries the plain chapter.
  ASSERT_TRUE(WriteBytes(box_.file("list.txt"), links.out.toUtf8()));
  LocalProxy tunnel;
  tunnel.RequireLogin("reader", "p@ss word");
  const Result viaHttp = RunGet({"-j", "2", "--proxy", "http://reader:p%40ss%20word@127.0.0.1:" +
                                                           QString::number(tunnel.Port()), "--list", "list.txt"},
                                box_.path(), {trust});
  EXPECT_EQ(viaHttp.code, 0) << viaHttp.err.toStdString();
  ExpectPages(box_.file("found/Chapter 1"), english, 2);
  ExpectPages(box_.file("found/Chapter 2"), strip, 3);
  EXPECT_GE(tunnel.CountFor(secure.Port()), 2); // the browser's page and the image fetches

  LocalProxy socks;
  const Result viaSocks =
      RunGet({"--proxy=" + socks.Url("socks5"), plain.PageUrl(site_, 1), "plain"}, box_.path());
  EXPECT_EQ(viaSocks.code, 0) << viaSocks.err.toStdString();
  EXPECT_EQ(ReadBytes(box_.file("plain/002.jpg")), plain.images[1]);
  EXPECT_GE(socks.CountFor(site_.Port()), 2);
  for (const ProxiedRequest& request : socks.Requests()) EXPECT_EQ(request.kind, "SOCKS5");

  // A proxy that cannot be reached is never bypassed: the chapter fails.
  const Result unreachable = RunGet({"--proxy", "http://127.0.0.1:1", plain.PageUrl(site_, 1), "none"},
                                    box_.path());
  EXPECT_EQ(unreachable.code, 1);
  EXPECT_TRUE(unreachable.err.contains("The proxy did not answer (net::ERR_PROXY_CONNECTION_FAILED)"))
      << unreachable.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(box_.file("none"))) << "the empty folder it made is gone";
}

TEST_F(RealEngineTest, AFullDiskEndsTheChapterAtOnceAndARunAfterwardsGoesOn) {
  const Chapter chapter = AddChapter(site_, "/full/", ChapterKind::NextLinks, 4);
  SmallDisk disk(1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  // Room for the first two pages, not for the third.
  const auto blocks = [](const QByteArray& bytes) { return int((bytes.size() + 4095) / 4096) * 4; };
  disk.FillLeaving(blocks(chapter.images[0]) + blocks(chapter.images[1]) + 1);
  const QString folder = disk.Path() + "chapter";

  QElapsedTimer clock;
  clock.start();
  const Result full = RunGet({chapter.PageUrl(site_, 1), folder}, box_.path());
  EXPECT_EQ(full.code, 1);
  EXPECT_LT(clock.elapsed(), 60000) << "no restarts into a full disk";
  EXPECT_TRUE(full.err.contains("The disk of the download folder is full")) << full.err.toStdString();
  ExpectPages(folder, chapter, 2);
  const ino_t first = FileInode(folder + "/001.jpg");

  // Room again: the same command finishes the chapter, leaving the pages it finds intact.
  ASSERT_TRUE(QFile::remove(disk.Path() + ".filler"));
  const Result again = RunGet({chapter.PageUrl(site_, 1), folder}, box_.path());
  EXPECT_EQ(again.code, 0) << again.err.toStdString();
  ExpectPages(folder, chapter, 4);
  EXPECT_EQ(FileInode(folder + "/001.jpg"), first) << "a page that was there is not written again";
}

TEST_F(RealEngineTest, EveryReaderIsPackedWholeWithTheLanguageItsPagesStateAndACapStopsAWalk) {
  const std::pair<ChapterKind, int> kinds[] = {
      {ChapterKind::NumberedPages, 3}, {ChapterKind::ForumPages, 6}, {ChapterKind::ImageLinks, 3},
      {ChapterKind::Webcomic, 4},      {ChapterKind::NextChapter, 3}, {ChapterKind::AppPushState, 4},
      {ChapterKind::AppFragment, 3},   {ChapterKind::AppSwap, 3}};
  std::vector<Chapter> chapters;
  for (const auto& [kind, pages] : kinds)
    chapters.push_back(AddReader(site_, QString("/r%1/").arg(chapters.size()), kind, pages));
  // The readers' pages say "en"; three more chapters state a language in the html element, in
  // a meta element, or not at all.
  chapters.push_back(AddChapter(site_, "/zh/", ChapterKind::NextLinks, 3));
  StateLanguage(site_, chapters.back(), "zh-CN");
  chapters.push_back(AddChapter(site_, "/ja/", ChapterKind::NextLinks, 2));
  StateLanguage(site_, chapters.back(), {}, "ja, en");
  chapters.push_back(AddChapter(site_, "/none/", ChapterKind::NextLinks, 2));
  QStringList args{"-j", "2", "--cbz"};
  for (std::size_t i = 0; i < chapters.size(); ++i)
    args << chapters[i].PageUrl(site_, 1) << QString("comics/r%1").arg(i);
  const Result r = RunGet(args, box_.path());
  ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    const Chapter& chapter = chapters[i];
    const QString folder = box_.file(QString("comics/r%1").arg(i));
    SCOPED_TRACE(folder.toStdString());
    const QList<QPair<QString, QByteArray>> entries = ReadArchive(folder + ".cbz");
    ASSERT_EQ(entries.size(), chapter.pages + 1);
    for (int page = 1; page <= chapter.pages; ++page) {
      EXPECT_EQ(entries[page - 1].first, PageFile(page));
      EXPECT_EQ(entries[page - 1].second, chapter.images[page - 1]) << page;
      EXPECT_EQ(site_.RequestCount(chapter.ImagePath(page)), 1) << page;
    }
    EXPECT_EQ(entries.last().first, "ComicInfo.xml");
    const QString xml = QString::fromUtf8(entries.last().second);
    const QString language = i < 8 ? "en" : i == 8 ? "zh" : i == 9 ? "ja" : "";
    if (language.isEmpty()) EXPECT_FALSE(xml.contains("LanguageISO")) << xml.toStdString();
    else EXPECT_TRUE(xml.contains("<LanguageISO>" + language + "</LanguageISO>")) << xml.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "no loose pages are left";
    EXPECT_TRUE(r.out.contains(QString("[%1] done %2 pages").arg(i + 1).arg(chapter.pages))) << r.out.toStdString();
  }
  EXPECT_TRUE(r.out.contains("11 of 11 chapters done")) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains("page cap"));

  // An archive of six strips under a cap of four: four strips, done, and the line says why.
  const Chapter archive = AddReader(site_, "/long/", ChapterKind::Webcomic, 6);
  const Result capped = RunGet({"--max-pages", "4", archive.PageUrl(site_, 1), "capped"}, box_.path());
  ASSERT_EQ(capped.code, 0) << capped.err.toStdString() << capped.out.toStdString();
  ExpectPages(box_.file("capped"), archive, 4);
  EXPECT_TRUE(capped.out.contains("[1] done 4 pages, stopped at the page cap")) << capped.out.toStdString();
  EXPECT_EQ(site_.RequestCount(archive.ImagePath(5)), 0);
  EXPECT_EQ(site_.RequestCount("/long/comic/strip-5/"), 0);
}

TEST_F(RealEngineTest, ChaptersOnlyListsTheSeriesChaptersInReadingOrder) {
  const QString c = site_.Url("/comic/77/"), m = site_.Url("/manga/tide-keeper/"), w = site_.Url("/comic/");
  const struct {
    SeriesListKind kind;
    std::vector<SeriesEntry> chapters;
    QString series;
  } pages[] = {
      {SeriesListKind::ChineseNewestFirst, {{c + "8001.html", "1", {}}, {c + "8870.html", "2", {}}, {c + "9013.html", "3", {}}},
       QString::fromUtf8("潮汐守望者")},
      {SeriesListKind::EnglishWithMenus, {{m + "chapter-11", "11", {}}, {m + "chapter-12", "12", {}},
       {m + "chapter-12-5", "12.5", {}}, {m + "chapter-13", "13", {}}}, "Tide Keeper"},
      {SeriesListKind::WebcomicArchive, {{w + "1/", "1", "The Door"}, {w + "2/", "2", "A Key"}, {w + "3/", "3", "Rain 2"}},
       "Tide Keeper"}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.series.toStdString());
    AddSeriesList(site_, "/list.html", page.kind, page.chapters);
    const Result r = RunGet({"--links", "--chapters", site_.Url("/list.html"), "comics"}, box_.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QString expected;
    for (const SeriesEntry& chapter : page.chapters)
      expected += chapter.url + "   comics/" + page.series + " - Chapter " + chapter.number + "\n";
    EXPECT_EQ(r.out.toStdString(), expected.toStdString());
  }

  // The page of the link-search tests: its thousand parts and nothing else, in order.
  site_.AddPage("/list.html", LinkSearchListPage(1000));
  const Result all = RunGet({"--links", "--chapters", site_.Url("/list.html"), "c"}, box_.path());
  ASSERT_EQ(all.code, 0) << all.err.toStdString();
  const QStringList lines = all.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1000);
  for (int i = 1; i <= 1000; ++i)
    ASSERT_EQ(lines[i - 1], site_.Url(QString("/ch/%1.html").arg(i)) + QString("   c/Chapter %1").arg(i));
}

TEST_F(RealEngineTest, FollowThenCheckDownloadsOnlyTheChaptersThePageGained) {
  series_test::PrivateProgramFolder app("Gantrell");
  std::vector<SeriesEntry> chapters;
  std::vector<Chapter> served;
  const auto publish = [&](int number) {
    served.push_back(AddChapter(site_, QString("/tide/%1/").arg(number), ChapterKind::NextLinks, 2));
    chapters.push_back({served.back().PageUrl(site_, 1), QString::number(number), {}});
    AddSeriesList(site_, "/tide/", SeriesListKind::ChineseNewestFirst, chapters);
  };
  publish(1);
  publish(2);
  const series_test::RunResult follow = app.Run({"--cbz", "--follow", site_.Url("/tide/"), "tide"});
  ASSERT_EQ(follow.code, 0) << follow.err.toStdString() << follow.out.toStdString();
  const QString series = QString::fromUtf8("潮汐守望者");
  const QString first = app.box.file("tide/" + series + " - Chapter 1.cbz");
  ASSERT_EQ(ReadArchive(first).size(), 3);
  const QString info = QString::fromUtf8(ReadArchive(first).last().second);
  EXPECT_TRUE(info.contains("<Series>" + series + "</Series>")) << info.toStdString();
  EXPECT_TRUE(info.contains("<Number>1</Number>"));
  EXPECT_TRUE(info.contains("<Count>2</Count>")) << "the page states 共2话";

  publish(3);
  publish(4);
  const int pagesBefore = site_.RequestCount("/tide/1/p1.html") + site_.RequestCount("/tide/2/p1.html");
  const series_test::RunResult check = app.Run({"--json", "--cbz", "--check"});
  ASSERT_EQ(check.code, 0) << check.err.toStdString();
  EXPECT_TRUE(check.err.contains(series + ": 2 new chapters")) << check.err.toStdString();
  EXPECT_EQ(check.out.count("\"event\":\"done\""), 2) << check.out.toStdString();
  EXPECT_EQ(site_.RequestCount("/tide/1/p1.html") + site_.RequestCount("/tide/2/p1.html"), pagesBefore)
      << "chapters downloaded before are not fetched again";
  EXPECT_EQ(ReadArchive(app.box.file("tide/" + series + " - Chapter 4.cbz")).value(1).second, served[3].images[1]);
}

TEST_F(RealEngineTest, HiddenImagesFramesCanvasesAndStripsAreSavedAndALoginWorksWithTheUsersCookies) {
  LocalSite other; // a second port: frames and canvas tiles of another site
  std::vector<std::pair<Chapter, const LocalSite*>> chapters; // and the site of their images
  for (PageMarkup markup : {PageMarkup::Picture, PageMarkup::BlobReader, PageMarkup::Background, PageMarkup::Shadow}) {
    const auto kind = markup == PageMarkup::Shadow ? ChapterKind::NoControls : ChapterKind::NextLinks;
    chapters.push_back({AddChapter(site_, QString("/m%1/").arg(int(markup)), kind, 3), &site_});
    ShowPagesAs(site_, chapters.back().first, markup);
  }
  chapters.push_back({AddFramedChapter(site_, "/framed/", 3, site_), &site_});
  chapters.push_back({AddFramedChapter(site_, "/foreign/", 3, other), &other});
  chapters.push_back({AddVirtualStrip(site_, "/virtual/", 12), &site_});
  chapters.push_back({AddChapter(site_, "/members/", ChapterKind::NextLinks, 3), &site_});
  RequireLoginCookie(site_, chapters.back().first, "member=7");
  const Chapter canvas = AddCanvasChapter(site_, "/canvas/", 4, &other);
  for (const Chapter& chapter : {canvas, AddVirtualStrip(site_, "/endless/", 12, VirtualStrip::Endless),
                                 AddVirtualStrip(site_, "/held/", 12, VirtualStrip::Paywalled)})
    chapters.push_back({chapter, &site_});
  const QByteArray cookies = "# Netscape HTTP Cookie File\nno cookie\n127.0.0.1\tFALSE\t/\tFALSE\t0\tmember\t7\n";
  ASSERT_TRUE(WriteBytes(box_.file("cookies.txt"), cookies));
  QStringList args{"-j", "2", "--cookies", "cookies.txt"};
  for (std::size_t i = 0; i < chapters.size(); ++i) args << chapters[i].first.PageUrl(site_, 1) << QString("c%1").arg(i);
  const Result r = RunGet(args, box_.path());
  EXPECT_EQ(r.code, 1) << r.err.toStdString() << r.out.toStdString(); // the last two fail

  // Every page byte for byte, each image asked for once: by the engine, or by the reader whose
  // bytes the engine took from the page.
  for (std::size_t i = 0; i + 3 < chapters.size(); ++i) {
    const auto& [chapter, images] = chapters[i];
    ExpectPages(box_.file(QString("c%1").arg(i)), chapter, chapter.pages);
    for (int page = 1; page <= chapter.pages; ++page)
      EXPECT_EQ(images->RequestCount(chapter.ImagePath(page)), 1) << chapter.folder.toStdString() << page;
  }
  EXPECT_EQ(site_.RequestCount("/m0/small/1.jpg") + site_.RequestCount("/m0/small/1.jpg.avif"), 0);
  // The canvas pages as the reader shows them, pixel for pixel, from tiles loaded once; its
  // last page, an img, as the browser received it.
  const QString drawn = box_.file(QString("c%1/").arg(chapters.size() - 3));
  for (int page = 1; page <= canvas.pages; ++page) {
    const QByteArray file = ReadBytes(drawn + QString("%1.png").arg(page, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(PixelsOf(file), PixelsOf(canvas.images[page - 1])) << page;
    EXPECT_EQ(site_.RequestCount(canvas.ImagePath(page)), page == canvas.pages ? 1 : 0);
    for (int i = 0; i < 4 && page < canvas.pages; ++i)
      EXPECT_EQ((page % 2 ? site_ : other).RequestCount(CanvasTilePath(canvas, page, i)), 1);
  }
  EXPECT_EQ(ReadBytes(drawn + "004.png"), canvas.images[3]);
  // A strip that keeps growing, or holds the scroll back, fails with nothing saved.
  for (std::size_t i : {chapters.size() - 2, chapters.size() - 1}) {
    EXPECT_TRUE(r.out.contains(QString("[%1] failed").arg(i + 1))) << r.out.toStdString();
    EXPECT_TRUE(QDir(box_.file(QString("c%1").arg(i))).entryList(QDir::Files).isEmpty());
  }
  // The cookies file: its malformed line named once, the file left as it was; one that is
  // not there stops the run at once.
  EXPECT_EQ(r.err.count("malformed line 2 skipped"), 1) << r.err.toStdString();
  EXPECT_EQ(ReadBytes(box_.file("cookies.txt")), cookies);
  const Result missing = RunGet({"--cookies", "none.txt", canvas.PageUrl(site_, 1), "x"}, box_.path());
  EXPECT_EQ(missing.code, 2);
  EXPECT_TRUE(missing.err.contains("none.txt")) << missing.err.toStdString();
}
