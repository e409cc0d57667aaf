/*
 * Builds the auth tables by handing the migrations object one named list of SQL scripts. Users sit
 * at the centre: addresses, sessions, memberships, tickets and desktop codes reference a user row
 * and are declared to go with it, while sessions also hang on the client that holds them. Some
 * links, such as users.primary_email_id, users.image_id and clients.last_active_session_id, are
 * plain columns without a foreign key, so code that reads them must cope with an id whose row is
 * gone.
 */
#include "schema.h"

namespace ledgora::auth {

// The second and third scripts alter or index tables made by the first, so the list works only in
// this order. CREATE TABLE is written without IF NOT EXISTS, so the first script fails on a
// database that already has the tables; a schema change belongs in a further script at the end.
void register_auth_schema(db::Migrations& migrations) {
  // SQLite honours ON DELETE CASCADE only on connections where foreign keys are switched on.
  // NOCASE folds ASCII letters, so the usernames "Deniz" and "deniz" collide, while UNIQUE admits
  // many NULLs and thus many users without a username. UNIQUE (organization_id, user_id) keeps a
  // user to one role per organization.
  migrations.add("auth", {R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  first_name TEXT,
  last_name TEXT,
  username TEXT UNIQUE COLLATE NOCASE,
  password_hash TEXT,
  primary_email_id TEXT,
  image_id TEXT,
  create_organization_enabled INTEGER NOT NULL DEFAULT 1,
  create_organizations_limit INTEGER,
  delete_self_enabled INTEGER NOT NULL DEFAULT 1,
  password_reset_required INTEGER NOT NULL DEFAULT 0,
  last_sign_in_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE email_addresses (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  verified INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX email_addresses_user ON email_addresses(user_id);
CREATE TABLE images (
  id TEXT PRIMARY KEY,
  content_type TEXT NOT NULL,
  data BLOB NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE clients (
  id TEXT PRIMARY KEY,
  token_hash BLOB NOT NULL UNIQUE,
  last_active_session_id TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  status TEXT NOT NULL,
  active_organization_id TEXT,
  first_factor_verified_at INTEGER NOT NULL,
  user_agent TEXT,
  ip_address TEXT,
  created_at INTEGER NOT NULL,
  last_active_at INTEGER NOT NULL,
  expire_at INTEGER NOT NULL
);
CREATE INDEX sessions_client ON sessions(client_id);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE organizations (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  slug TEXT NOT NULL UNIQUE,
  image_id TEXT,
  max_allowed_memberships INTEGER NOT NULL DEFAULT 0,
  admin_delete_enabled INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE memberships (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  UNIQUE (organization_id, user_id)
);
CREATE INDEX memberships_user ON memberships(user_id);
CREATE TABLE invitations (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  email TEXT NOT NULL COLLATE NOCASE,
  role TEXT NOT NULL,
  status TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX invitations_org ON invitations(organization_id, status);
CREATE INDEX invitations_email ON invitations(email, status);
CREATE TABLE verification_codes (
  id TEXT PRIMARY KEY,
  purpose TEXT NOT NULL,
  subject_id TEXT NOT NULL,
  email_id TEXT NOT NULL,
  code_hash BLOB NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX verification_codes_subject ON verification_codes(purpose, subject_id);
CREATE TABLE sign_in_tickets (
  token_hash BLOB PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
CREATE TABLE desktop_codes (
  code_hash BLOB PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  organization_id TEXT,
  code_challenge TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
)sql",
                          R"sql(
ALTER TABLE users ADD COLUMN failed_password_attempts INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN locked_until INTEGER;
)sql",
                          R"sql(
CREATE INDEX verification_codes_email ON verification_codes(email_id, created_at);
)sql"});
}

}  // namespace ledgora::auth
