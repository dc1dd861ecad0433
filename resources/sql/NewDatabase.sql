DROP TABLE IF EXISTS "Channels";
CREATE TABLE "Channels" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Chanells nvarchar(100),
  IsCustom bool
);
INSERT INTO "Channels" VALUES (1, 'Mono', 0);
INSERT INTO "Channels" VALUES (2, 'Stereo', 0);
INSERT INTO "Channels" VALUES (3, 'Multi-channel', 0);
DROP TABLE IF EXISTS "Conditions";
CREATE TABLE "Conditions" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Condition nvarchar(200),
  IsCustom bool
);
INSERT INTO "Conditions" VALUES (1, 'As New', 0);
INSERT INTO "Conditions" VALUES (2, 'Nearly as new', 0);
INSERT INTO "Conditions" VALUES (3, 'Excellent', 0);
INSERT INTO "Conditions" VALUES (4, 'Very Good', 0);
INSERT INTO "Conditions" VALUES (5, 'Good', 0);
INSERT INTO "Conditions" VALUES (6, 'Fair', 0);
INSERT INTO "Conditions" VALUES (7, 'Bad', 0);
INSERT INTO "Conditions" VALUES (8, 'Very bad', 0);
DROP TABLE IF EXISTS "DefaultValues";
CREATE TABLE "DefaultValues" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Channel integer default 2,
  Condition integer default 1,
  Genre integer default null,
  Location integer default 1,
  MediaTypes integer default 1,
  Status integer default 1,
  Quantity integer default 1,
  Rating integer default 5,
  Country varchar(2),
  Owner integer,
  Spars varchar(3) default 'DDD',
  Currency varchar(3) default 'USD',
  PurchaseStore nvarchar(200),
  IsLive bool default false,
  IsRare bool default false,
  BPM integer
);
INSERT INTO "DefaultValues" VALUES (1, 2, 1, NULL, 1, 1, 1, 1, 5, NULL, NULL, 'DDD', 'USD', NULL, 'false', 'false', NULL);
DROP TABLE IF EXISTS "Friends";
CREATE TABLE "Friends" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Name nvarchar(100),
  Description nvarchar(2000),
  Picture blob
);
DROP TABLE IF EXISTS "Genres";
CREATE TABLE "Genres" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Genre nvarchar(100) NOT NULL,
  IsCustom bool
);
INSERT INTO "Genres" VALUES (1, 'A Cappella', 0);
INSERT INTO "Genres" VALUES (2, 'Acid', 0);
INSERT INTO "Genres" VALUES (3, 'Acid Jazz', 0);
INSERT INTO "Genres" VALUES (4, 'Acid Punk', 0);
INSERT INTO "Genres" VALUES (5, 'Acoustic', 0);
INSERT INTO "Genres" VALUES (6, 'Alt. Rock', 0);
INSERT INTO "Genres" VALUES (7, 'Alternative', 0);
INSERT INTO "Genres" VALUES (8, 'Ambient', 0);
INSERT INTO "Genres" VALUES (9, 'Anime', 0);
INSERT INTO "Genres" VALUES (10, 'Avantgarde', 0);
INSERT INTO "Genres" VALUES (11, 'Ballad', 0);
INSERT INTO "Genres" VALUES (12, 'Bass', 0);
INSERT INTO "Genres" VALUES (13, 'Beat', 0);
INSERT INTO "Genres" VALUES (14, 'Bebob', 0);
INSERT INTO "Genres" VALUES (15, 'Big Band', 0);
INSERT INTO "Genres" VALUES (16, 'Black Metal', 0);
INSERT INTO "Genres" VALUES (17, 'Bluegrass', 0);
INSERT INTO "Genres" VALUES (18, 'Blues', 0);
INSERT INTO "Genres" VALUES (19, 'Booty Bass', 0);
INSERT INTO "Genres" VALUES (20, 'BritPop', 0);
INSERT INTO "Genres" VALUES (21, 'Cabaret', 0);
INSERT INTO "Genres" VALUES (22, 'Celtic', 0);
INSERT INTO "Genres" VALUES (23, 'Chamber music', 0);
INSERT INTO "Genres" VALUES (24, 'Chanson', 0);
INSERT INTO "Genres" VALUES (25, 'Chorus', 0);
INSERT INTO "Genres" VALUES (26, 'Christian Gangsta Rap', 0);
INSERT INTO "Genres" VALUES (27, 'Christian Rap', 0);
INSERT INTO "Genres" VALUES (28, 'Christian Rock', 0);
INSERT INTO "Genres" VALUES (29, 'Classic Rock', 0);
INSERT INTO "Genres" VALUES (30, 'Classical', 0);
INSERT INTO "Genres" VALUES (31, 'Club', 0);
INSERT INTO "Genres" VALUES (32, 'Club-House', 0);
INSERT INTO "Genres" VALUES (33, 'Comedy', 0);
INSERT INTO "Genres" VALUES (34, 'Contemporary Christian', 0);
INSERT INTO "Genres" VALUES (35, 'Country', 0);
INSERT INTO "Genres" VALUES (36, 'Crossover', 0);
INSERT INTO "Genres" VALUES (37, 'Cult', 0);
INSERT INTO "Genres" VALUES (38, 'Dance', 0);
INSERT INTO "Genres" VALUES (39, 'Dance Hall', 0);
INSERT INTO "Genres" VALUES (40, 'Darkwave', 0);
INSERT INTO "Genres" VALUES (41, 'Death metal', 0);
INSERT INTO "Genres" VALUES (42, 'Disco', 0);
INSERT INTO "Genres" VALUES (43, 'Dream', 0);
INSERT INTO "Genres" VALUES (44, 'Drum & Bass', 0);
INSERT INTO "Genres" VALUES (45, 'Drum Solo', 0);
INSERT INTO "Genres" VALUES (46, 'Duet', 0);
INSERT INTO "Genres" VALUES (47, 'Easy Listening', 0);
INSERT INTO "Genres" VALUES (48, 'Electronic', 0);
INSERT INTO "Genres" VALUES (49, 'Ethnic', 0);
INSERT INTO "Genres" VALUES (50, 'Euro-House', 0);
INSERT INTO "Genres" VALUES (51, 'Euro-Techno', 0);
INSERT INTO "Genres" VALUES (52, 'Eurodance', 0);
INSERT INTO "Genres" VALUES (53, 'Fast Fusion', 0);
INSERT INTO "Genres" VALUES (54, 'Folk', 0);
INSERT INTO "Genres" VALUES (55, 'Folk-Rock', 0);
INSERT INTO "Genres" VALUES (56, 'Folklore', 0);
INSERT INTO "Genres" VALUES (57, 'Freestyle', 0);
INSERT INTO "Genres" VALUES (58, 'Funk', 0);
INSERT INTO "Genres" VALUES (59, 'Fusion', 0);
INSERT INTO "Genres" VALUES (60, 'Game', 0);
INSERT INTO "Genres" VALUES (61, 'Gangsta', 0);
INSERT INTO "Genres" VALUES (62, 'Goa', 0);
INSERT INTO "Genres" VALUES (63, 'Gospel', 0);
INSERT INTO "Genres" VALUES (64, 'Gothic', 0);
INSERT INTO "Genres" VALUES (65, 'Gothic Rock', 0);
INSERT INTO "Genres" VALUES (66, 'Grindcore', 1);
INSERT INTO "Genres" VALUES (67, 'Grunge', 0);
INSERT INTO "Genres" VALUES (68, 'Hard Rock', 0);
INSERT INTO "Genres" VALUES (69, 'Hardcore', 0);
INSERT INTO "Genres" VALUES (70, 'Heavy Metal', 0);
INSERT INTO "Genres" VALUES (71, 'Hip-Hop', 0);
INSERT INTO "Genres" VALUES (72, 'House', 0);
INSERT INTO "Genres" VALUES (73, 'Humour', 0);
INSERT INTO "Genres" VALUES (74, 'Indie', 0);
INSERT INTO "Genres" VALUES (75, 'Industrial', 0);
INSERT INTO "Genres" VALUES (76, 'Instrumental', 0);
INSERT INTO "Genres" VALUES (77, 'Instrumental pop', 0);
INSERT INTO "Genres" VALUES (78, 'Instrumental rock', 0);
INSERT INTO "Genres" VALUES (79, 'JPop', 0);
INSERT INTO "Genres" VALUES (80, 'Jazz', 0);
INSERT INTO "Genres" VALUES (81, 'Jazz+Funk', 0);
INSERT INTO "Genres" VALUES (82, 'Jungle', 0);
INSERT INTO "Genres" VALUES (83, 'Latin', 0);
INSERT INTO "Genres" VALUES (84, 'Lo-Fi', 0);
INSERT INTO "Genres" VALUES (85, 'Meditative', 0);
INSERT INTO "Genres" VALUES (86, 'Merengue', 0);
INSERT INTO "Genres" VALUES (87, 'Metal', 0);
INSERT INTO "Genres" VALUES (88, 'Musical', 0);
INSERT INTO "Genres" VALUES (89, 'National Folk', 0);
INSERT INTO "Genres" VALUES (90, 'Native American', 0);
INSERT INTO "Genres" VALUES (91, 'Negerpunk', 0);
INSERT INTO "Genres" VALUES (92, 'New Age', 0);
INSERT INTO "Genres" VALUES (93, 'New Wave', 0);
INSERT INTO "Genres" VALUES (94, 'Noise', 0);
INSERT INTO "Genres" VALUES (95, 'Oldies', 0);
INSERT INTO "Genres" VALUES (96, 'Opera', 0);
INSERT INTO "Genres" VALUES (97, 'Other', 0);
INSERT INTO "Genres" VALUES (98, 'Polka', 0);
INSERT INTO "Genres" VALUES (99, 'Polsk Punk', 0);
INSERT INTO "Genres" VALUES (100, 'Pop', 0);
INSERT INTO "Genres" VALUES (101, 'Pop-Folk', 0);
INSERT INTO "Genres" VALUES (102, 'Pop/Funk', 0);
INSERT INTO "Genres" VALUES (103, 'Porn Groove', 0);
INSERT INTO "Genres" VALUES (104, 'Power Ballad', 0);
INSERT INTO "Genres" VALUES (105, 'Pranks', 0);
INSERT INTO "Genres" VALUES (106, 'Primus', 0);
INSERT INTO "Genres" VALUES (107, 'Progressive Rock', 0);
INSERT INTO "Genres" VALUES (108, 'Psychedelic', 0);
INSERT INTO "Genres" VALUES (109, 'Psychedelic Rock', 0);
INSERT INTO "Genres" VALUES (110, 'Punk', 0);
INSERT INTO "Genres" VALUES (111, 'Punk Rock', 0);
INSERT INTO "Genres" VALUES (112, 'R', 0);
INSERT INTO "Genres" VALUES (113, 'Rap', 0);
INSERT INTO "Genres" VALUES (114, 'Rave', 0);
INSERT INTO "Genres" VALUES (115, 'Reggae', 0);
INSERT INTO "Genres" VALUES (116, 'Retro', 0);
INSERT INTO "Genres" VALUES (117, 'Revival', 0);
INSERT INTO "Genres" VALUES (118, 'Rhythmic soul', 0);
INSERT INTO "Genres" VALUES (119, 'Rock', 0);
INSERT INTO "Genres" VALUES (120, 'Rock & Roll', 0);
INSERT INTO "Genres" VALUES (121, 'Salsa', 0);
INSERT INTO "Genres" VALUES (122, 'Samba', 0);
INSERT INTO "Genres" VALUES (123, 'Satire', 0);
INSERT INTO "Genres" VALUES (124, 'Showtunes', 0);
INSERT INTO "Genres" VALUES (125, 'Ska', 0);
INSERT INTO "Genres" VALUES (126, 'Slow Jam', 0);
INSERT INTO "Genres" VALUES (127, 'Slow Rock', 0);
INSERT INTO "Genres" VALUES (128, 'Sonata', 0);
INSERT INTO "Genres" VALUES (129, 'Soul', 0);
INSERT INTO "Genres" VALUES (130, 'Sound Clip', 0);
INSERT INTO "Genres" VALUES (131, 'Soundtrack', 0);
INSERT INTO "Genres" VALUES (132, 'Southern Rock', 0);
INSERT INTO "Genres" VALUES (133, 'Space', 0);
INSERT INTO "Genres" VALUES (134, 'Speech', 0);
INSERT INTO "Genres" VALUES (135, 'Swing', 0);
INSERT INTO "Genres" VALUES (136, 'Symphonic Rock', 0);
INSERT INTO "Genres" VALUES (137, 'Symphony', 0);
INSERT INTO "Genres" VALUES (138, 'Synthpop', 0);
INSERT INTO "Genres" VALUES (139, 'Tango', 0);
INSERT INTO "Genres" VALUES (140, 'Techno', 0);
INSERT INTO "Genres" VALUES (141, 'Techno-Industrial', 0);
INSERT INTO "Genres" VALUES (142, 'Terror', 0);
INSERT INTO "Genres" VALUES (143, 'Thrash Metal', 0);
INSERT INTO "Genres" VALUES (144, 'Top 40', 0);
INSERT INTO "Genres" VALUES (145, 'Trailer', 0);
INSERT INTO "Genres" VALUES (146, 'Trance', 0);
INSERT INTO "Genres" VALUES (147, 'Tribal', 0);
INSERT INTO "Genres" VALUES (148, 'Trip-Hop', 0);
INSERT INTO "Genres" VALUES (149, 'Vocal', 0);
DROP TABLE IF EXISTS "Instruments";
CREATE TABLE "Instruments" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Instrument nvarchar(200),
  IsCustom bool
);
INSERT INTO "Instruments" VALUES (1, 'Vocal', 0);
INSERT INTO "Instruments" VALUES (2, 'Author/Publisher', 0);
INSERT INTO "Instruments" VALUES (3, 'Author', 0);
INSERT INTO "Instruments" VALUES (4, 'Composer', 0);
INSERT INTO "Instruments" VALUES (5, 'Copyright', 0);
INSERT INTO "Instruments" VALUES (6, 'Librettist', 0);
INSERT INTO "Instruments" VALUES (7, 'Lyricist', 0);
INSERT INTO "Instruments" VALUES (8, 'Publisher', 0);
INSERT INTO "Instruments" VALUES (9, 'Score', 0);
INSERT INTO "Instruments" VALUES (10, 'Songwriter (Music & Lyrics)', 0);
INSERT INTO "Instruments" VALUES (11, 'Conductor/Arranger', 0);
INSERT INTO "Instruments" VALUES (12, 'Arranger', 0);
INSERT INTO "Instruments" VALUES (13, 'Conductor', 0);
INSERT INTO "Instruments" VALUES (14, 'Director', 0);
INSERT INTO "Instruments" VALUES (15, 'Orchestrator', 0);
INSERT INTO "Instruments" VALUES (16, 'Drums/Percussion', 0);
INSERT INTO "Instruments" VALUES (17, 'Drums and Percussion', 0);
INSERT INTO "Instruments" VALUES (18, 'Drum Programming', 0);
INSERT INTO "Instruments" VALUES (19, 'Gong Chimes', 0);
INSERT INTO "Instruments" VALUES (20, 'Marimba', 0);
INSERT INTO "Instruments" VALUES (21, 'Metallophone', 0);
INSERT INTO "Instruments" VALUES (22, 'Percussion-Various', 0);
INSERT INTO "Instruments" VALUES (23, 'Steel Drum', 0);
INSERT INTO "Instruments" VALUES (24, 'Tabla', 0);
INSERT INTO "Instruments" VALUES (25, 'Timpani', 0);
INSERT INTO "Instruments" VALUES (26, 'Vibraphone', 0);
INSERT INTO "Instruments" VALUES (27, 'Washboard', 0);
INSERT INTO "Instruments" VALUES (28, 'Xylophone', 0);
INSERT INTO "Instruments" VALUES (29, 'Guitar/Bass', 0);
INSERT INTO "Instruments" VALUES (30, 'Acoustic Bass', 0);
INSERT INTO "Instruments" VALUES (31, 'Acoustic Guitar', 0);
INSERT INTO "Instruments" VALUES (32, 'Banjo', 0);
INSERT INTO "Instruments" VALUES (33, 'Bass Guitar', 0);
INSERT INTO "Instruments" VALUES (34, 'Cittern', 0);
INSERT INTO "Instruments" VALUES (35, 'Chapman Stick', 0);
INSERT INTO "Instruments" VALUES (36, 'Guitar-Electric', 0);
INSERT INTO "Instruments" VALUES (37, 'Koto', 0);
INSERT INTO "Instruments" VALUES (38, 'Lute', 0);
INSERT INTO "Instruments" VALUES (39, 'Lyre', 0);
INSERT INTO "Instruments" VALUES (40, 'Mandolin', 0);
INSERT INTO "Instruments" VALUES (41, 'Pedal Steel Guitar', 0);
INSERT INTO "Instruments" VALUES (42, 'Samisen', 0);
INSERT INTO "Instruments" VALUES (43, 'Sitar', 0);
INSERT INTO "Instruments" VALUES (44, 'Tambura', 0);
INSERT INTO "Instruments" VALUES (45, 'Ukulele', 0);
INSERT INTO "Instruments" VALUES (46, 'Vina', 0);
INSERT INTO "Instruments" VALUES (47, 'Keyboards', 0);
INSERT INTO "Instruments" VALUES (48, 'Clavichord', 0);
INSERT INTO "Instruments" VALUES (49, 'Harpsichord', 0);
INSERT INTO "Instruments" VALUES (50, 'Keyboards-Various', 0);
INSERT INTO "Instruments" VALUES (51, 'Harmonium', 0);
INSERT INTO "Instruments" VALUES (52, 'Organ', 0);
INSERT INTO "Instruments" VALUES (53, 'Piano', 0);
INSERT INTO "Instruments" VALUES (54, 'Synthesizer', 0);
INSERT INTO "Instruments" VALUES (55, 'Virginal', 0);
INSERT INTO "Instruments" VALUES (56, 'Other Instrument', 0);
INSERT INTO "Instruments" VALUES (57, 'Accordion', 0);
INSERT INTO "Instruments" VALUES (58, 'Bagpipe', 0);
INSERT INTO "Instruments" VALUES (59, 'Concertina', 0);
INSERT INTO "Instruments" VALUES (60, 'Dulcimer', 0);
INSERT INTO "Instruments" VALUES (61, 'Harmonica', 0);
INSERT INTO "Instruments" VALUES (62, 'Historical Instrument', 0);
INSERT INTO "Instruments" VALUES (63, 'Jew''s Harp', 0);
INSERT INTO "Instruments" VALUES (64, 'Kazoo', 0);
INSERT INTO "Instruments" VALUES (65, 'Penny Whistle', 0);
INSERT INTO "Instruments" VALUES (66, 'Regional Instrument', 0);
INSERT INTO "Instruments" VALUES (67, 'DJ (Scratch)', 0);
INSERT INTO "Instruments" VALUES (68, 'Unlisted Instrument', 0);
INSERT INTO "Instruments" VALUES (69, 'Performer', 0);
INSERT INTO "Instruments" VALUES (70, 'Production', 0);
INSERT INTO "Instruments" VALUES (71, 'Assistant Engineer', 0);
INSERT INTO "Instruments" VALUES (72, 'Associate Producer', 0);
INSERT INTO "Instruments" VALUES (73, 'Coproducer', 0);
INSERT INTO "Instruments" VALUES (74, 'Engineer', 0);
INSERT INTO "Instruments" VALUES (75, 'Executive Producer', 0);
INSERT INTO "Instruments" VALUES (76, 'Mastering', 0);
INSERT INTO "Instruments" VALUES (77, 'Mastering Location', 0);
INSERT INTO "Instruments" VALUES (78, 'Mixing', 0);
INSERT INTO "Instruments" VALUES (79, 'Mixing Location', 0);
INSERT INTO "Instruments" VALUES (80, 'Producer', 0);
INSERT INTO "Instruments" VALUES (81, 'Programming', 0);
INSERT INTO "Instruments" VALUES (82, 'Recording Location', 0);
INSERT INTO "Instruments" VALUES (83, 'Remixing', 0);
INSERT INTO "Instruments" VALUES (84, 'Saxophones', 0);
INSERT INTO "Instruments" VALUES (85, 'Alto Saxophone', 0);
INSERT INTO "Instruments" VALUES (86, 'Baritone Saxophone', 0);
INSERT INTO "Instruments" VALUES (87, 'Bass Saxophone', 0);
INSERT INTO "Instruments" VALUES (88, 'Contrabass Saxophone', 0);
INSERT INTO "Instruments" VALUES (89, 'Saxophone', 0);
INSERT INTO "Instruments" VALUES (90, 'Sopranino Saxophone', 0);
INSERT INTO "Instruments" VALUES (91, 'Soprano Saxophone', 0);
INSERT INTO "Instruments" VALUES (92, 'Subcontrabass Saxophone', 0);
INSERT INTO "Instruments" VALUES (93, 'Tenor Saxophone', 0);
INSERT INTO "Instruments" VALUES (94, 'Strings', 0);
INSERT INTO "Instruments" VALUES (95, 'Cello', 0);
INSERT INTO "Instruments" VALUES (96, 'Double bass', 0);
INSERT INTO "Instruments" VALUES (97, 'Fiddle', 0);
INSERT INTO "Instruments" VALUES (98, 'Harp', 0);
INSERT INTO "Instruments" VALUES (99, 'Viol (Viola da Gamba)', 0);
INSERT INTO "Instruments" VALUES (100, 'Viola', 0);
INSERT INTO "Instruments" VALUES (101, 'Violin', 0);
INSERT INTO "Instruments" VALUES (102, 'Zither', 0);
INSERT INTO "Instruments" VALUES (103, 'Voice', 0);
INSERT INTO "Instruments" VALUES (104, 'Actor', 0);
INSERT INTO "Instruments" VALUES (105, 'Alto', 0);
INSERT INTO "Instruments" VALUES (106, 'Baritone', 0);
INSERT INTO "Instruments" VALUES (107, 'Basso', 0);
INSERT INTO "Instruments" VALUES (108, 'Contralto', 0);
INSERT INTO "Instruments" VALUES (109, 'Counter-tenor', 0);
INSERT INTO "Instruments" VALUES (110, 'Mezzo-soprano', 0);
INSERT INTO "Instruments" VALUES (111, 'Narrator', 0);
INSERT INTO "Instruments" VALUES (112, 'Rap', 0);
INSERT INTO "Instruments" VALUES (113, 'Reader', 0);
INSERT INTO "Instruments" VALUES (114, 'Soprano', 0);
INSERT INTO "Instruments" VALUES (115, 'Tenor', 0);
INSERT INTO "Instruments" VALUES (116, 'Vocals', 0);
INSERT INTO "Instruments" VALUES (117, 'Vocals-Backing', 0);
INSERT INTO "Instruments" VALUES (118, 'Vocals-Lead', 0);
INSERT INTO "Instruments" VALUES (119, 'Voice-Other', 0);
INSERT INTO "Instruments" VALUES (120, 'Voice-Spoken', 0);
INSERT INTO "Instruments" VALUES (121, 'Wind/Brass', 0);
INSERT INTO "Instruments" VALUES (122, 'Bugle', 0);
INSERT INTO "Instruments" VALUES (123, 'Cornet', 0);
INSERT INTO "Instruments" VALUES (124, 'English Horn', 0);
INSERT INTO "Instruments" VALUES (125, 'Euphonium', 0);
INSERT INTO "Instruments" VALUES (126, 'French Horn', 0);
INSERT INTO "Instruments" VALUES (127, 'Horn', 0);
INSERT INTO "Instruments" VALUES (128, 'Sousaphone', 0);
INSERT INTO "Instruments" VALUES (129, 'Trombone', 0);
INSERT INTO "Instruments" VALUES (130, 'Trombone-Valve', 0);
INSERT INTO "Instruments" VALUES (131, 'Trumpet', 0);
INSERT INTO "Instruments" VALUES (132, 'Trumpet-Slide', 0);
INSERT INTO "Instruments" VALUES (133, 'Tuba', 0);
INSERT INTO "Instruments" VALUES (134, 'Wind/Woodwind', 0);
INSERT INTO "Instruments" VALUES (135, 'Bass Clarinet', 0);
INSERT INTO "Instruments" VALUES (136, 'Bassoon', 0);
INSERT INTO "Instruments" VALUES (137, 'Clarinet', 0);
INSERT INTO "Instruments" VALUES (138, 'Contrabassoon', 0);
INSERT INTO "Instruments" VALUES (139, 'Cor Anglais', 0);
INSERT INTO "Instruments" VALUES (140, 'Didgeridoo', 0);
INSERT INTO "Instruments" VALUES (141, 'Fife', 0);
INSERT INTO "Instruments" VALUES (142, 'Flageolet', 0);
INSERT INTO "Instruments" VALUES (143, 'Flute', 0);
INSERT INTO "Instruments" VALUES (144, 'Oboe', 0);
INSERT INTO "Instruments" VALUES (145, 'Oboe d''amore', 0);
INSERT INTO "Instruments" VALUES (146, 'Panpipes', 0);
INSERT INTO "Instruments" VALUES (147, 'Piccolo', 0);
INSERT INTO "Instruments" VALUES (148, 'Recorder', 0);
INSERT INTO "Instruments" VALUES (149, 'Shawm', 0);
INSERT INTO "Instruments" VALUES (150, 'Ensemble', 0);
INSERT INTO "Instruments" VALUES (151, 'Band', 0);
INSERT INTO "Instruments" VALUES (152, 'Chamber Ensemble', 0);
INSERT INTO "Instruments" VALUES (153, 'Chorus/Choir', 0);
INSERT INTO "Instruments" VALUES (154, 'Orchestra', 0);
INSERT INTO "Instruments" VALUES (155, 'Vocal Ensemble', 0);
DROP TABLE IF EXISTS "LargePictures";
CREATE TABLE LargePictures (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  ReleaseId integer,
  Picture blob,
  FOREIGN KEY (ReleaseId) REFERENCES "Releases"(ID) ON DELETE CASCADE ON UPDATE NO ACTION
);
DROP TABLE IF EXISTS "Links";
CREATE TABLE "Links" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  LinkPath nvarchar(8000),
  LinkName nvarchar(200),
  ReleaseId integer,
  TrackId integer,
  FOREIGN KEY (ReleaseId) REFERENCES "Releases"(ID) ON DELETE CASCADE ON UPDATE NO ACTION
  FOREIGN KEY (TrackId) REFERENCES "Tracks"(ID) ON DELETE CASCADE ON UPDATE NO ACTION
);
DROP TABLE IF EXISTS "Loans";
CREATE TABLE "Loans" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  FriendID integer,
  ReleaseId integer,
  LoanDate date,
  DueDate date,
  ReturnDate date,
  Description nvarchar(2000),
  FOREIGN KEY (FriendID) REFERENCES "Friends"(ID) ON DELETE CASCADE ON UPDATE NO ACTION,
  FOREIGN KEY (ReleaseId) REFERENCES "Releases"(ID) ON DELETE CASCADE ON UPDATE NO ACTION
);
DROP TABLE IF EXISTS "Locations";
CREATE TABLE "Locations" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Location nvarchar(100),
  IsCustom bool
);
INSERT INTO "Locations" VALUES (1, 'Home', 0);
INSERT INTO "Locations" VALUES (2, 'Office', 0);
DROP TABLE IF EXISTS "MediaTypes";
CREATE TABLE "MediaTypes" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  MediaTypeName nvarchar(100),
  IsCustom bool
);
INSERT INTO "MediaTypes" VALUES (1, 'CD', 0);
INSERT INTO "MediaTypes" VALUES (2, 'Vinyl', 0);
INSERT INTO "MediaTypes" VALUES (3, 'DualDisc', 0);
INSERT INTO "MediaTypes" VALUES (4, 'Cassette', 0);
INSERT INTO "MediaTypes" VALUES (5, 'Digital', 0);
DROP TABLE IF EXISTS "Musicians";
CREATE TABLE "Musicians" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Musician nvarchar(300),
  InstrumentId integer,
  ReleaseId integer,
  TrackId integer,
  FOREIGN KEY (ReleaseId) REFERENCES "Releases"(ID) ON DELETE CASCADE ON UPDATE NO ACTION
  FOREIGN KEY (TrackId) REFERENCES "Tracks"(ID) ON DELETE CASCADE ON UPDATE NO ACTION
);
DROP TABLE IF EXISTS "OtherPictures";
CREATE TABLE "OtherPictures" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Picture blob,
  ReleaseId integer,
  FOREIGN KEY (ReleaseId) REFERENCES "Releases"(ID) ON DELETE CASCADE ON UPDATE NO ACTION
);
DROP TABLE IF EXISTS "Releases";
CREATE TABLE "Releases" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Artist nvarchar(200),
  ReleaseName nvarchar(500) NOT NULL,
  MediaTypeId integer,
  GenreId integer,
  Label nvarchar(200),
  Location integer,
  ReleaseDate date,
  ReleaseYear integer,
  Barcode nvarchar(50),
  BuyNowLink nvarchar(3000),
  "No" integer,
  StatusId integer,
  Quantity integer,
  ASIN nvarchar(20),
  Rating integer,
  ConditionId integer,
  CountryCode varchar(2),
  DataProvider nvarchar(50),
  Comments text,
  Composer nvarchar(200),
  Composition nvarchar(200),
  Conductor nvarchar(200),
  Orcherstra nvarchar(200),
  Chorus nvarchar(200),
  ChanellsId integer,
  IsLive bool,
  IsRare bool,
  OwnerId integer,
  Spars varchar(3),
  Price real,
  Currency varchar(3),
  DatePurchased date,
  PurchaseStore nvarchar(200),
  Link varchar(3000)
);
DROP TABLE IF EXISTS "Statuses";
CREATE TABLE "Statuses" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  Status nvarchar(100),
  IsCustom bool
);
INSERT INTO "Statuses" VALUES (1, 'In collection', 0);
INSERT INTO "Statuses" VALUES (2, 'Not in collection', 0);
INSERT INTO "Statuses" VALUES (3, 'Wanted item', 0);
INSERT INTO "Statuses" VALUES (4, 'For sale', 0);
INSERT INTO "Statuses" VALUES (5, 'Ordering', 0);
DROP TABLE IF EXISTS "ThumbPictures";
CREATE TABLE ThumbPictures (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  ReleaseId integer,
  Picture blob,
  FOREIGN KEY (ReleaseId) REFERENCES "Releases"(ID) ON DELETE CASCADE ON UPDATE NO ACTION
);
DROP TABLE IF EXISTS "Tracks";
CREATE TABLE "Tracks" (
  ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  ReleaseId integer NOT NULL,
  Artist nvarchar(300),
  TrackNo integer,
  TrackTitle nvarchar(2000),
  TrackLength real,
  DiscNo integer,
  GenreId integer,
  Rating integer,
  Composer nvarchar(300),
  Composition nvarchar(300),
  Conductor nvarchar(300),
  Orchestra nvarchar(300),
  Chorus nvarchar(300),
  IsLive bool,
  BPM integer,
  Lyrics blob,
  Comments blob,
  FOREIGN KEY (ReleaseId) REFERENCES "Releases"(ID) ON DELETE CASCADE ON UPDATE NO ACTION
);
DROP TABLE IF EXISTS "version";
CREATE TABLE version (
  version varchar(10)
);
INSERT INTO "version" VALUES ('1000');
