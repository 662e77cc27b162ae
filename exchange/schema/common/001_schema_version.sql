-- The version of this schema (kSchemaVersion, exchange/schemaupgrade.h), one row: written by the tool
-- that made the database or upgraded it, and read by its upgrade. The release before it recorded
-- none; its schema is version 1.
CREATE TABLE tqx_esquema (
    tqx_versio INTEGER NOT NULL
);
