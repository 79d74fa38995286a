# A real SMTP relay for the client's integration test (Debian's aiosmtpd).
# Arguments: user password [certificate key]. With a certificate the relay requires
# STARTTLS before AUTH. Writes one JSON object per line on stdout: the port, each AUTH
# command, each recipient accepted, each message as Python's email package reads it with
# its strict policy. A recipient whose local part starts with "gris" is refused for now
# (450), a sender whose local part starts with "limite" meets a relay closing (421).
import asyncio
import base64
import email
import email.policy
import email.utils
import json
import socket
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword
from email.header import decode_header, make_header

utilisateur = sys.argv[1].encode()
mot_de_passe = sys.argv[2].encode()
certificat = sys.argv[3] if len(sys.argv) > 4 else None
cle = sys.argv[4] if len(sys.argv) > 4 else None


def sortie(objet):
    print(json.dumps(objet), flush=True)


def nom_affiche(contenu):
    # The display name as RFC 2047 reads it: the blank between two encoded words is
    # dropped. The new header parser keeps one there, so the old decoder reads it.
    brut = email.message_from_bytes(contenu, policy=email.policy.compat32)["to"]
    return str(make_header(decode_header(email.utils.parseaddr(brut)[0])))


def authentifie(serveur, session, enveloppe, mecanisme, donnees):
    ok = (mecanisme == "PLAIN" and isinstance(donnees, LoginPassword)
          and donnees.login == utilisateur and donnees.password == mot_de_passe)
    return AuthResult(success=ok)


class Gestionnaire:
    async def handle_MAIL(self, serveur, session, enveloppe, adresse, options):
        if adresse.startswith("limite"):
            return "421 4.7.0 Trop de messages, reessayez plus tard"
        enveloppe.mail_from = adresse
        return "250 OK"

    async def handle_RCPT(self, serveur, session, enveloppe, adresse, options):
        if adresse.startswith("gris"):
            return "450 4.2.0 Greylisted, try again later"
        sortie({"rcpt": adresse})
        enveloppe.rcpt_tos.append(adresse)
        return "250 OK"

    async def handle_DATA(self, serveur, session, enveloppe):
        politique = email.policy.strict
        message = email.message_from_bytes(enveloppe.content, policy=politique)
        entetes = enveloppe.content.split(b"\r\n\r\n", 1)[0].split(b"\r\n")
        longues = [l.decode("utf-8", "replace") for l in entetes if len(l) > politique.max_line_length]
        destinataire = message["to"].addresses[0]
        parties = [p for p in message.walk() if p.get_content_type() == "text/html"]
        defauts = [repr(d) for p in message.walk() for d in p.defects]
        for nom in message.keys():
            defauts += [repr(d) for d in message[nom].defects]
        date = message["date"].datetime
        sortie({"message": {
            "enveloppe": [enveloppe.mail_from] + enveloppe.rcpt_tos,
            "sujet": str(message["subject"]),
            "de": message["from"].addresses[0].addr_spec,
            "nom": nom_affiche(enveloppe.content),
            "a": destinataire.addr_spec,
            "date": date.timestamp() if date else None,
            "decalage": int(date.utcoffset().total_seconds()) if date and date.utcoffset() is not None else None,
            "html": base64.b64encode(parties[0].get_payload(decode=True)).decode() if parties else None,
            "parties": len(parties),
            "defauts": defauts,
            "longues": longues,
            "messageId": str(message["message-id"]) if message["message-id"] else None,
        }})
        return "250 OK"


class Relais(SMTP):
    async def smtp_AUTH(self, arg):
        sortie({"auth": {"chiffre": self._tls_protocol is not None}})
        return await super().smtp_AUTH(arg)


async def principal():
    boucle = asyncio.get_running_loop()
    options = dict(hostname="relais.example", authenticator=authentifie, auth_required=True)
    if certificat:
        contexte = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexte.load_cert_chain(certificat, cle)
        options.update(tls_context=contexte, require_starttls=True, auth_require_tls=True)
    else:
        options.update(auth_require_tls=False)
    prise = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    prise.bind(("127.0.0.1", 0))
    prise.listen()
    serveur = await boucle.create_server(
        lambda: Relais(Gestionnaire(), loop=boucle, **options), sock=prise)
    sortie({"port": prise.getsockname()[1]})
    await serveur.serve_forever()


asyncio.run(principal())
