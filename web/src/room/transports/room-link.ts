// What the room client asks of a transport, and what a transport tells it.

export interface LinkEvents {
  /** A socket opened. */
  socketOpened(): void;
  /** A broker connection came up (again, after each reconnection). */
  brokerConnected(): void;
  /** A guest's subscription to the room's state is in place. */
  subscribed(): void;
  /** The host's repeat of its state is due (broker rooms). */
  heartbeat(): void;
  /** One frame or payload as it arrived. */
  text(data: unknown): void;
  /** The transport closed or went offline. */
  closed(): void;
  /** A socket closed, or could not be made, before it ever opened (after `closed`). */
  neverOpened(): void;
}

export interface RoomLink {
  /** Writes one message's text; dropped, never queued, while the transport is not up. */
  send(text: string): void;
  /** Ends the transport at once; it reports nothing after this. */
  close(): void;
}
